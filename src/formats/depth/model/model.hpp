// The depth network: one picture in, a relative inverse depth map of the
// same size out (larger is nearer). Pictures whose sides are both below 121
// pixels run at 266 × 266, larger ones at 518 × 518, built on first need.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/gfx/image.hpp"

namespace depth::model {

// A runnable network for one input side. The runtime's net is not safe to
// run from two threads at once, so each concurrent run takes its own copy
// (built from the same widened bytes) from a small pool.
class Plan {
public:
    Plan(std::string bytes, uint32_t side);
    ~Plan();
    uint32_t side() const { return side_; }
    // The first output as floats, or the runtime's error.
    base::Result<std::vector<float>, std::string> run(const std::vector<float>& input) const;

    struct Net;
    // Builds one net and runs it once on zeros, so shapes that do not fit
    // fail here rather than on the first picture.
    base::Status<std::string> prepare();

private:
    base::Result<std::unique_ptr<Net>, std::string> build() const;
    std::string bytes_;
    uint32_t side_;
    mutable std::mutex lock_;
    mutable std::vector<std::unique_ptr<Net>> idle_;
};

using PlanPtr = std::shared_ptr<const Plan>;

base::Result<PlanPtr, std::string> load_plan(const std::filesystem::path& path, uint32_t side);

class DepthModel {
public:
    static std::optional<DepthModel> load(const std::filesystem::path& path);
    // The depth map, or an empty list when none could be computed.
    std::vector<float> depth(const qm::gfx::Image& picture) const;

    std::filesystem::path path;
    PlanPtr plan_266;

private:
    struct Cell {
        std::once_flag once;
        std::optional<PlanPtr> plan;
    };
    std::shared_ptr<Cell> plan_518 = std::make_shared<Cell>();
    const PlanPtr& big() const;
};

// The network's input for a picture at side n: alpha over mid-grey,
// Catmull-Rom to n × n, ImageNet normalisation, planes R, G, B.
std::vector<float> input_tensor(const qm::gfx::Image& picture, uint32_t n);
// Alpha over grey 128 then the square resample, as bytes (RGB, n × n).
std::vector<uint8_t> square_rgb(const qm::gfx::Image& picture, uint32_t n);

// Half-pixel centres, clamped edges.
std::vector<float> resize_bilinear(const std::vector<float>& values, uint32_t sw, uint32_t sh, uint32_t tw,
                                   uint32_t th);

}  // namespace depth::model
