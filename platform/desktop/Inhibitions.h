#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace platform {

// The screen-saver service's inhibitions, by bus caller. A caller's request is first pending,
// while the bus is asked whether the caller is still there; only then does it hold, under a
// cookie. Pending and held requests of one caller count against the same limit, so a caller
// that floods the service cannot grow the book without bound. Every operation costs
// O(log n) in the number of callers and inhibitions.
class Inhibitions {
public:
    // Longest application name or reason taken, in bytes of UTF-8.
    static constexpr std::size_t MaxTextBytes = 4096;
    // Most inhibitions, pending or held, that one caller may have.
    static constexpr std::size_t MaxPerCaller = 64;

    struct Request {
        std::uint64_t ticket;
        // The caller had nothing before: its departure is now to be watched.
        bool newCaller;
    };

    // A caller asks; nullopt when it already has MaxPerCaller.
    std::optional<Request> request(const std::string& caller);
    // The bus says the caller is still there: its pending request holds. nullopt when the
    // request is no longer pending (the caller left meanwhile).
    std::optional<std::uint32_t> confirm(const std::string& caller, std::uint64_t ticket,
                                         const std::string& application);
    // The caller is gone after all: its pending request is forgotten.
    void abandon(const std::string& caller, std::uint64_t ticket);
    // The caller ends one of its own inhibitions; false when the cookie is not one of its.
    bool release(const std::string& caller, std::uint32_t cookie);
    // The caller left the bus: everything it had goes.
    void dropCaller(const std::string& caller);

    bool inhibited() const { return !held_.empty(); }
    // The caller has something, pending or held (so its departure matters).
    bool knows(const std::string& caller) const { return callers_.count(caller) != 0; }
    std::size_t count(const std::string& caller) const;
    std::size_t heldCount() const { return held_.size(); }

private:
    struct Caller {
        std::set<std::uint64_t> pending;
        std::set<std::uint32_t> cookies;
    };
    struct Held {
        std::string caller;
        std::string application;
    };

    std::uint32_t newCookie();
    void forgetIfEmpty(std::unordered_map<std::string, Caller>::iterator caller);

    std::unordered_map<std::string, Caller> callers_;
    std::map<std::uint32_t, Held> held_;
    std::uint64_t nextTicket_ = 1;
    std::uint32_t nextCookie_ = 1;
};

}
