#include "services/cloud/channel.hpp"

namespace cloud::channel {

Sender::~Sender() {
    std::lock_guard g(q_->lock);
    q_->closed = true;
    q_->ready.notify_all();
}

bool Sender::send(Job job) const {
    std::lock_guard g(q_->lock);
    if (q_->receiver_gone) return false;
    q_->jobs.push_back(std::move(job));
    q_->ready.notify_one();
    return true;
}

Receiver::~Receiver() {
    if (!q_) return;
    std::lock_guard g(q_->lock);
    q_->receiver_gone = true;
    q_->jobs.clear();
}

std::variant<Job, Receiver::TimedOut, Receiver::Closed> Receiver::recv_until(std::optional<Mono> deadline) {
    std::unique_lock g(q_->lock);
    auto ready = [&] { return !q_->jobs.empty() || q_->closed; };
    if (deadline) {
        if (!q_->ready.wait_until(g, *deadline, ready)) return TimedOut{};
    } else {
        q_->ready.wait(g, ready);
    }
    if (q_->jobs.empty()) return Closed{};
    Job job = std::move(q_->jobs.front());
    q_->jobs.pop_front();
    return job;
}

}  // namespace cloud::channel
