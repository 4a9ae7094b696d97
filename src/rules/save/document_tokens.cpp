#include "rules/save/document_tokens.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "archive/bzip2.hpp"
#include "diag/log.hpp"
#include "diag/thread.hpp"

namespace rules::save {

namespace {

// Small enough that the parser starts early and has little left once the
// last piece is inflated, large enough that handing a piece over costs
// nothing next to inflating it.
constexpr std::size_t PIECE = std::size_t{64} << 10;

// The inflater's pieces, handed from its thread to the parser.
class Inflating final : public record::Pieces {
public:
    explicit Inflating(const std::string& text) : text_(text) {}

    // The inflating thread.
    void made(std::string_view piece) {
        {
            std::lock_guard lock(mutex_);
            if (abandoned_) return;
            queue_.emplace_back(piece);
        }
        ready_.notify_one();
    }
    void finish(base::Status<archive::bzip2::Fault> status) {
        {
            std::lock_guard lock(mutex_);
            status_ = std::move(status);
            done_ = true;
        }
        ready_.notify_all();
    }

    // The parsing thread.
    std::string_view next() override {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || done_; });
        if (queue_.empty()) {
            current_.clear();
            return {};
        }
        current_ = std::move(queue_.front());
        queue_.pop_front();
        return current_;
    }
    std::string_view whole() override {
        std::unique_lock lock(mutex_);
        // Whatever is still queued is not read: drop it, and queue no more.
        abandoned_ = true;
        queue_.clear();
        ready_.wait(lock, [&] { return done_; });
        return text_;
    }
    // After whole(): how the stream ended.
    const base::Status<archive::bzip2::Fault>& status() const { return status_; }

private:
    const std::string& text_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> queue_;
    std::string current_;
    bool abandoned_ = false;
    bool done_ = false;
    base::Status<archive::bzip2::Fault> status_ = base::Unit{};
};

// None when the second thread could not start or did not finish.
std::optional<SaveResult<record::Tokens>> overlapped(std::string_view file_bytes, std::string& text) {
    Inflating pieces(text);
    diag::Thread inflater;
    try {
        inflater = diag::spawn("save inflate", [&] {
            // Told even when inflating is cut short, so the parser never waits forever.
            struct Finish {
                Inflating& pieces;
                base::Status<archive::bzip2::Fault> status = base::err(archive::bzip2::Fault{archive::bzip2::Fault::Kind::Library, 0});
                ~Finish() { pieces.finish(std::move(status)); }
            } finish{pieces};
            finish.status = archive::bzip2::inflate_into(file_bytes, text, UNPACK_CAP, PIECE,
                                                         [&](std::string_view piece) { pieces.made(piece); });
        });
    } catch (const std::system_error& e) {
        diag::log(std::string("save: inflating on the calling thread: ") + e.what());
        return std::nullopt;
    }
    record::Tokens tokens;
    record::Error e;
    // Text inflates to about eight times its bzip2 size.
    const bool parsed = record::tokenize(pieces, file_bytes.size() * 8, tokens, e);
    if (!inflater.join()) {
        text.clear();
        return std::nullopt;
    }
    if (!pieces.status()) return SaveResult<record::Tokens>(base::err(unpack_error(pieces.status().error())));
    if (!parsed) return SaveResult<record::Tokens>(base::err(damaged(e)));
    return SaveResult<record::Tokens>(std::move(tokens));
}

}  // namespace

SaveError damaged(const record::Error& e) { return SaveError::Damaged{e.text()}; }

SaveResult<record::Tokens> document_tokens(std::string_view file_bytes, std::string& text) {
    if (file_bytes.size() >= OVERLAP_FROM)
        if (auto tokens = overlapped(file_bytes, text)) return std::move(*tokens);
    return tokens_in_turn(file_bytes, text);
}

SaveResult<record::Tokens> tokens_in_turn(std::string_view file_bytes, std::string& text) {
    auto unpacked = unpack(file_bytes);
    if (!unpacked) return base::err(unpacked.error());
    text = std::move(*unpacked);
    record::Tokens tokens;
    record::Error e;
    if (!record::tokenize(text, tokens, e)) return base::err(damaged(e));
    return tokens;
}

}  // namespace rules::save
