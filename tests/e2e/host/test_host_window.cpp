// A stand-in for a screen-saver host: one plain top-level X window, black, whose ID goes to
// standard output; commands on standard input change it as a host would.
//   test_host_window WIDTH HEIGHT X Y
//   stdin: "resize W H" | "destroy" (the window goes, the program stays) | "quit"
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: test_host_window WIDTH HEIGHT X Y\n");
        return 2;
    }
    const auto width = std::uint16_t(std::atoi(argv[1])), height = std::uint16_t(std::atoi(argv[2]));
    const auto x = std::int16_t(std::atoi(argv[3])), y = std::int16_t(std::atoi(argv[4]));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "test_host_window: no display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(connection, window);
    // The ID is only worth printing once the server has made the window.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("0x%x\n", window);
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "resize") {
            std::uint32_t size[2] = {0, 0};
            words >> size[0] >> size[1];
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        } else if (command == "destroy") {
            xcb_destroy_window(connection, window);
        }
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::printf("done %s\n", command.c_str());
        std::fflush(stdout);
        if (command == "quit")
            break;
    }
    xcb_disconnect(connection);
    return 0;
}
