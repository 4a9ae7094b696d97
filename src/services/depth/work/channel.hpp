// A first-in-first-out channel between threads: unbounded, `send` fails once
// no receiver is left (and what was sent before can be taken back), `recv`
// waits and ends once no sender is left, `try_recv` never waits.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace depth::work {

template <class T>
class Channel {
    struct State {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<T> items;
        int senders = 0, receivers = 0;
    };

public:
    class Sender {
    public:
        Sender() = default;
        explicit Sender(std::shared_ptr<State> s) : s_(std::move(s)) { add(1); }
        Sender(const Sender& o) : s_(o.s_) { add(1); }
        Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
        Sender& operator=(Sender o) {
            std::swap(s_, o.s_);
            return *this;
        }
        ~Sender() { add(-1); }
        // False when no receiver is left (the item is dropped).
        bool send(T item) {
            if (!s_) return false;
            std::lock_guard g(s_->lock);
            if (s_->receivers == 0) return false;
            s_->items.push_back(std::move(item));
            s_->ready.notify_one();
            return true;
        }
        // Whether a receiver is left.
        bool open() const {
            if (!s_) return false;
            std::lock_guard g(s_->lock);
            return s_->receivers > 0;
        }
        // The items sent that no receiver is left to take, taken back in
        // order; none while a receiver is there.
        std::deque<T> reclaim() {
            if (!s_) return {};
            std::lock_guard g(s_->lock);
            if (s_->receivers > 0) return {};
            return std::exchange(s_->items, {});
        }

    private:
        void add(int d) {
            if (!s_) return;
            std::lock_guard g(s_->lock);
            s_->senders += d;
            if (s_->senders == 0) s_->ready.notify_all();
        }
        std::shared_ptr<State> s_;
    };

    class Receiver {
    public:
        Receiver() = default;
        explicit Receiver(std::shared_ptr<State> s) : s_(std::move(s)) { add(1); }
        Receiver(Receiver&& o) noexcept : s_(std::move(o.s_)) {}
        Receiver& operator=(Receiver o) {
            std::swap(s_, o.s_);
            return *this;
        }
        Receiver(const Receiver&) = delete;
        ~Receiver() { add(-1); }
        // Waits for the next item; none once the channel is empty and closed.
        std::optional<T> recv() {
            if (!s_) return std::nullopt;
            std::unique_lock g(s_->lock);
            s_->ready.wait(g, [&] { return !s_->items.empty() || s_->senders == 0; });
            return take();
        }
        std::optional<T> try_recv() {
            if (!s_) return std::nullopt;
            std::lock_guard g(s_->lock);
            return take();
        }

    private:
        std::optional<T> take() {
            if (s_->items.empty()) return std::nullopt;
            T item = std::move(s_->items.front());
            s_->items.pop_front();
            return item;
        }
        void add(int d) {
            if (!s_) return;
            std::lock_guard g(s_->lock);
            s_->receivers += d;
        }
        std::shared_ptr<State> s_;
    };

    static std::pair<Sender, Receiver> make() {
        auto s = std::make_shared<State>();
        return {Sender(s), Receiver(s)};
    }
};

}  // namespace depth::work
