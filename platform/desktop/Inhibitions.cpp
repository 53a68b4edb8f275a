/*
 * Keeps the book of who holds the screen saver off in two linked tables: each caller's pending
 * tickets and cookies, and the holder of each cookie. request() issues a ticket, which confirm()
 * trades for a cookie or abandon() discards; release() and dropCaller() take cookies out of both
 * tables. An emptied caller entry is erased, which is how request() can tell a new caller.
 */
#include "platform/desktop/Inhibitions.h"

namespace platform {

std::optional<Inhibitions::Request> Inhibitions::request(const std::string& caller)
{
    // try_emplace leaves an existing entry alone. A fresh one holds nothing, so it passes the
    // limit below, and a refusal leaves no empty entry behind.
    auto [found, added] = callers_.try_emplace(caller);
    Caller& entry = found->second;
    if (entry.pending.size() + entry.cookies.size() >= MaxPerCaller)
        return std::nullopt;
    const std::uint64_t ticket = nextTicket_++;
    entry.pending.insert(ticket);
    return Request{ticket, added};
}

std::optional<std::uint32_t> Inhibitions::confirm(const std::string& caller, std::uint64_t ticket,
                                                  const std::string& application)
{
    const auto found = callers_.find(caller);
    if (found == callers_.end() || found->second.pending.erase(ticket) == 0)
        return std::nullopt;
    const std::uint32_t cookie = newCookie();
    // The ticket left pending just before the cookie enters here, so the caller's count stays the
    // same and the limit needs no second check.
    found->second.cookies.insert(cookie);
    held_.emplace(cookie, Held{caller, application});
    return cookie;
}

void Inhibitions::abandon(const std::string& caller, std::uint64_t ticket)
{
    const auto found = callers_.find(caller);
    if (found == callers_.end())
        return;
    found->second.pending.erase(ticket);
    forgetIfEmpty(found);
}

bool Inhibitions::release(const std::string& caller, std::uint32_t cookie)
{
    const auto found = callers_.find(caller);
    if (found == callers_.end() || found->second.cookies.erase(cookie) == 0)
        return false;
    held_.erase(cookie);
    forgetIfEmpty(found);
    return true;
}

void Inhibitions::dropCaller(const std::string& caller)
{
    const auto found = callers_.find(caller);
    if (found == callers_.end())
        return;
    for (const std::uint32_t cookie : found->second.cookies)
        held_.erase(cookie);
    // Pending tickets go with the entry, so a confirm() that arrives later finds none and gets
    // nullopt.
    callers_.erase(found);
}

std::size_t Inhibitions::count(const std::string& caller) const
{
    const auto found = callers_.find(caller);
    return found == callers_.end() ? 0 : found->second.pending.size() + found->second.cookies.size();
}

std::uint32_t Inhibitions::newCookie()
{
    // 0 is no cookie to a caller, and after a wrap a cookie still held is not given twice.
    // At most MaxPerCaller per caller are held, so a free one is always near.
    std::uint32_t cookie = nextCookie_++;
    while (cookie == 0 || held_.count(cookie) != 0)
        cookie = nextCookie_++;
    return cookie;
}

void Inhibitions::forgetIfEmpty(std::unordered_map<std::string, Caller>::iterator caller)
{
    if (caller->second.pending.empty() && caller->second.cookies.empty())
        callers_.erase(caller);
}

}
