# Sourced by the build and test commands: the one set of CMake options that build/ is
# configured with. The maker's command builds fewer targets than the test command but never
# with other options, so neither spoils the other's build.

# configure_build SOURCE BUILD [-DNAME=VALUE...]: later options override the shared ones.
configure_build() {
  local source="$1" build="$2"
  shift 2
  cmake -S "$source" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON -DVANTREL_BENCH=ON -DVANTREL_SANITIZE=OFF \
    "$@" >/dev/null
}
