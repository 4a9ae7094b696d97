// The device side of the sync in memory: saves with their bytes (a save
// without bytes does not read), marks, settings, hub items and reports.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/sync.hpp"

namespace morvek_test {

class FakeLocal final : public ::cloud::sync::Local {
public:
    std::string id = "0123456789abcdef0123456789abcdef";
    std::int64_t offset = 0;
    std::uint64_t per_device = 100;
    std::vector<::cloud::sync::LocalSave> listed;
    bool unknown = false;                      // the saves root is not known
    bool stamped = false;                      // saves have stamps (size and a fixed time)
    std::map<std::string, std::string> bytes;  // by path
    std::vector<std::pair<::cloud::sync::LocalSave, std::string>> stored;
    wire::cloud::Marks own_marks;
    std::vector<wire::cloud::Marks> marks_set;
    wire::cloud::SyncedSettings own_settings;
    std::vector<wire::cloud::SyncedSettings> settings_set;
    wire::cloud::HubList own_hub;
    std::optional<wire::cloud::HubList> offer;
    std::vector<wire::cloud::BenchReport> reports;
    std::vector<std::uint64_t> sent;

    // A save of the kind with its bytes.
    void add(const std::string& path, const std::string& content, std::uint64_t saved_at,
             wire::cloud::SaveKind kind = wire::cloud::SaveKind::Manual, bool pinned = false) {
        ::cloud::sync::LocalSave s;
        s.path = path;
        s.game = "qm";
        s.map = "map";
        s.name = path;
        s.saved_at = saved_at;
        s.kind = kind;
        s.pinned = pinned;
        listed.push_back(s);
        bytes[path] = content;
    }

    std::string device_id() override { return id; }
    std::string device() override { return "desk"; }
    std::int64_t offset_secs() override { return offset; }
    std::uint64_t saves_per_device() override { return per_device; }
    std::vector<::cloud::sync::LocalSave> saves() override { return listed; }
    std::optional<std::vector<::cloud::sync::LocalSave>> known_saves() override {
        if (unknown) return std::nullopt;
        return listed;
    }
    std::optional<std::string> read(const std::string& path) override {
        auto it = bytes.find(path);
        if (it == bytes.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::pair<std::uint64_t, std::int64_t>> stamp(const std::string& path) override {
        auto it = bytes.find(path);
        if (!stamped || it == bytes.end()) return std::nullopt;
        return std::make_pair(std::uint64_t(it->second.size()), std::int64_t(1));
    }
    base::Result<std::string, std::string> store(const ::cloud::sync::LocalSave& s, const std::string& b) override {
        stored.emplace_back(s, b);
        return "/saves/pulled-" + std::to_string(stored.size()) + ".mvsave";
    }
    wire::cloud::Marks marks() override { return own_marks; }
    void set_marks(const wire::cloud::Marks& m) override { marks_set.push_back(m); }
    wire::cloud::SyncedSettings settings() override { return own_settings; }
    void set_settings(const wire::cloud::SyncedSettings& s) override { settings_set.push_back(s); }
    wire::cloud::HubList hub() override { return own_hub; }
    void set_hub_offer(const wire::cloud::HubList& l) override { offer = l; }
    std::vector<wire::cloud::BenchReport> bench_pending() override { return reports; }
    void bench_sent(std::uint64_t at) override { sent.push_back(at); }
};

}  // namespace morvek_test
