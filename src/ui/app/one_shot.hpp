// A one-shot channel between a background job and the App: the job sends
// at most one result; the App polls without blocking once per frame and
// learns whether a result came, nothing yet, or the job ended without one.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace ui::app {

template <class T>
class OneShot {
    struct State {
        std::mutex mu;
        std::optional<T> value;
        bool sender_gone = false;
    };

public:
    // The sending end; dropping it without sending tells the receiver the
    // job ended without a result.
    class Sender {
    public:
        explicit Sender(std::shared_ptr<State> s) : s_(std::move(s)) {}
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&&) noexcept = default;
        ~Sender() {
            if (!s_) return;
            std::lock_guard lock(s_->mu);
            s_->sender_gone = true;
        }
        void send(T v) {
            std::lock_guard lock(s_->mu);
            s_->value = std::move(v);
        }

    private:
        std::shared_ptr<State> s_;
    };

    enum class Poll { Nothing, Value, Gone };

    static std::pair<Sender, OneShot> make() {
        auto s = std::make_shared<State>();
        return {Sender(s), OneShot(s)};
    }

    // Value: the result is moved into `out`; Gone: the sender went away
    // without one.
    Poll poll(std::optional<T>& out) {
        std::lock_guard lock(s_->mu);
        if (s_->value) {
            out = std::move(s_->value);
            s_->value.reset();
            return Poll::Value;
        }
        return s_->sender_gone ? Poll::Gone : Poll::Nothing;
    }

private:
    explicit OneShot(std::shared_ptr<State> s) : s_(std::move(s)) {}
    std::shared_ptr<State> s_;
};

}  // namespace ui::app
