// The job channel: first in, first out, many senders and one receiver; a
// send never blocks. It closes when the last sending end goes, and sends
// fail once the receiving end is gone.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "services/cloud/env.hpp"
#include "services/cloud/job.hpp"

namespace cloud::channel {

struct Queue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Job> jobs;
    bool closed = false;         // no sending end is left
    bool receiver_gone = false;  // nobody will take a job
};

class Sender {
public:
    explicit Sender(std::shared_ptr<Queue> q) : q_(std::move(q)) {}
    ~Sender();
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    // False when the receiver is gone (the job is dropped).
    bool send(Job job) const;

private:
    std::shared_ptr<Queue> q_;
};

class Receiver {
public:
    explicit Receiver(std::shared_ptr<Queue> q) : q_(std::move(q)) {}
    ~Receiver();
    Receiver(Receiver&&) = default;
    Receiver(const Receiver&) = delete;

    struct TimedOut {};
    struct Closed {};
    // A job, or a time-out at the deadline (none: no limit), or the close.
    std::variant<Job, TimedOut, Closed> recv_until(std::optional<Mono> deadline);

private:
    std::shared_ptr<Queue> q_;
};

}  // namespace cloud::channel
