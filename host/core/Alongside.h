// A piece of work run on a thread of its own while the caller goes on with
// another that does not depend on it (a large drawing checked while it is
// parsed, its marked copy written while the selection's locators are made).
//
//   Alongside checks([&] { checkText(text, name); });
//   parse();
//   checks.join();  // rethrows what checkText threw
//
// Where no thread can be had (a process near its memory's end), or where
// the caller says the work is too small to be worth one, it runs at once,
// in the caller's thread, before the constructor returns; what it throws is
// kept for join() either way. A scope left without join() (by an exception
// of its own) still waits for the work, and drops what the work threw.
#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace dedover::host {

class Alongside {
public:
    enum class Where { OwnThread, Here };

    explicit Alongside(std::function<void()> work, Where where = Where::OwnThread);
    ~Alongside();
    Alongside(const Alongside&) = delete;
    Alongside& operator=(const Alongside&) = delete;

    // Waits for the work to end; rethrows what it threw (the first join only).
    void join();

private:
    void run() noexcept;

    std::function<void()> work_;
    std::exception_ptr fault_;
    std::thread thread_;
    bool joined_ = false;
};

}  // namespace dedover::host
