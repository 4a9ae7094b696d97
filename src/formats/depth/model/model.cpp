#include "formats/depth/model/model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include "formats/depth/model/onnx_fp16.hpp"
#include "core/platform/read_file.hpp"

namespace depth::model {

struct Plan::Net {
    cv::dnn::Net net;
};

Plan::Plan(std::string bytes, uint32_t side) : bytes_(std::move(bytes)), side_(side) {}
Plan::~Plan() = default;

base::Result<std::unique_ptr<Plan::Net>, std::string> Plan::build() const {
    // The runtime's own log would repeat our one line per failure.
    static const bool quiet = (cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT), true);
    (void)quiet;
    try {
        auto n = std::make_unique<Net>();
        n->net = cv::dnn::readNetFromONNX(bytes_.data(), bytes_.size());
        if (n->net.empty()) return base::err(std::string("the runtime made an empty network"));
        n->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        n->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return n;
    } catch (const std::exception& e) {
        return base::err(std::string(e.what()));
    }
}

base::Status<std::string> Plan::prepare() {
    auto out = run(std::vector<float>(size_t(3) * side_ * side_, 0.0f));
    if (!out) return base::err(std::move(out).error());
    return base::Unit{};
}

base::Result<std::vector<float>, std::string> Plan::run(const std::vector<float>& input) const {
    std::unique_ptr<Net> net;
    {
        std::lock_guard g(lock_);
        if (!idle_.empty()) {
            net = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!net) {
        auto built = build();
        if (!built) return base::err(std::move(built).error());
        net = std::move(*built);
    }
    std::vector<float> out;
    try {
        const int shape[4] = {1, 3, int(side_), int(side_)};
        cv::Mat blob(4, shape, CV_32F, const_cast<float*>(input.data()));
        net->net.setInput(blob);
        cv::Mat r = net->net.forward();
        if (r.depth() != CV_32F) return base::err(std::string("the output is not 32-bit floats"));
        if (!r.isContinuous()) r = r.clone();
        out.assign(r.ptr<float>(), r.ptr<float>() + r.total() * size_t(r.channels()));
    } catch (const std::exception& e) {
        return base::err(std::string(e.what()));
    }
    std::lock_guard g(lock_);
    idle_.push_back(std::move(net));
    return out;
}

base::Result<PlanPtr, std::string> load_plan(const std::filesystem::path& path, uint32_t side) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(bytes.error().text);
    auto wide = widen_fp16(*bytes);
    if (!wide) return base::err(std::move(wide).error());
    auto plan = std::make_shared<Plan>(std::move(*wide), side);
    auto ready = plan->prepare();
    if (!ready) return base::err(std::move(ready).error());
    return PlanPtr(std::move(plan));
}

std::optional<DepthModel> DepthModel::load(const std::filesystem::path& path) {
    auto plan = load_plan(path, 266);
    if (!plan) {
        std::fprintf(stderr, "depth model %s: %s\n", path.c_str(), plan.error().c_str());
        return std::nullopt;
    }
    DepthModel m;
    m.path = path;
    m.plan_266 = std::move(*plan);
    return m;
}

const PlanPtr& DepthModel::big() const {
    static const PlanPtr none;
    std::call_once(plan_518->once, [this] {
        auto plan = load_plan(path, 518);
        if (plan) {
            plan_518->plan = std::move(*plan);
        } else {
            std::fprintf(stderr, "depth model %s at 518 px: %s\n", path.c_str(), plan.error().c_str());
            plan_518->plan = PlanPtr();
        }
    });
    return plan_518->plan ? *plan_518->plan : none;
}

std::vector<float> DepthModel::depth(const qm::gfx::Image& picture) const {
    const uint32_t w = picture.width, h = picture.height;
    if (w == 0 || h == 0 || picture.rgba.size() != size_t(4) * w * h) return {};
    const uint32_t n = std::max(w, h) < 121 ? 266 : 518;
    const PlanPtr& plan = n == 266 ? plan_266 : big();
    if (!plan) return {};
    auto out = plan->run(input_tensor(picture, n));
    if (!out) {
        std::fprintf(stderr, "depth model run: %s\n", out.error().c_str());
        return {};
    }
    if (out->size() != size_t(n) * n) return {};
    return resize_bilinear(*out, n, n, w, h);
}

namespace {

double catmull_rom(double x) {
    x = std::fabs(x);
    if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// For each target index: the first source index and the weights over the
// kernel's (widened when shrinking) support, clamped at the edges.
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

Taps taps(uint32_t src, uint32_t dst) {
    Taps t;
    const double scale = double(dst) / src;
    const double widen = scale < 1 ? 1 / scale : 1;
    const double support = 2 * widen;
    t.first.resize(dst);
    t.weights.resize(dst);
    for (uint32_t i = 0; i < dst; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = int(std::floor(centre - support)) + 1;
        const int hi = int(std::floor(centre + support));
        std::vector<double> w;
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            const double v = catmull_rom((s - centre) / widen);
            w.push_back(v);
            sum += v;
        }
        t.first[i] = lo;
        for (double v : w) t.weights[i].push_back(float(sum != 0 ? v / sum : 0));
    }
    return t;
}

int clamp_index(int i, uint32_t n) { return std::clamp(i, 0, int(n) - 1); }

}  // namespace

std::vector<uint8_t> square_rgb(const qm::gfx::Image& picture, uint32_t n) {
    const uint32_t w = picture.width, h = picture.height;
    std::vector<float> flat(size_t(3) * w * h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const float a = float(picture.rgba[4 * i + 3]) / 255.0f;
        for (int c = 0; c < 3; ++c) {
            const float v = std::nearbyint(a * float(picture.rgba[4 * i + c]) + (1.0f - a) * 128.0f);
            flat[3 * i + c] = std::clamp(v, 0.0f, 255.0f);
        }
    }
    const Taps tx = taps(w, n), ty = taps(h, n);
    std::vector<float> rows(size_t(3) * n * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c) {
                float acc = 0;
                const auto& wt = tx.weights[x];
                for (size_t k = 0; k < wt.size(); ++k)
                    acc += wt[k] * flat[(size_t(y) * w + clamp_index(tx.first[x] + int(k), w)) * 3 + c];
                rows[(size_t(y) * n + x) * 3 + c] = acc;
            }
    std::vector<uint8_t> out(size_t(3) * n * n);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c) {
                float acc = 0;
                const auto& wt = ty.weights[y];
                for (size_t k = 0; k < wt.size(); ++k)
                    acc += wt[k] * rows[(size_t(clamp_index(ty.first[y] + int(k), h)) * n + x) * 3 + c];
                out[(size_t(y) * n + x) * 3 + c] = uint8_t(std::clamp(std::nearbyint(acc), 0.0f, 255.0f));
            }
    return out;
}

std::vector<float> input_tensor(const qm::gfx::Image& picture, uint32_t n) {
    static constexpr float MEAN[3] = {0.485f, 0.456f, 0.406f};
    static constexpr float STD[3] = {0.229f, 0.224f, 0.225f};
    const std::vector<uint8_t> rgb = square_rgb(picture, n);
    const size_t plane = size_t(n) * n;
    std::vector<float> t(3 * plane);
    for (size_t i = 0; i < plane; ++i)
        for (int c = 0; c < 3; ++c) t[c * plane + i] = (float(rgb[3 * i + c]) / 255.0f + (-MEAN[c])) / STD[c];
    return t;
}

std::vector<float> resize_bilinear(const std::vector<float>& values, uint32_t sw, uint32_t sh, uint32_t tw,
                                   uint32_t th) {
    struct Tap {
        uint32_t a, b;
        float f;
    };
    auto table = [](uint32_t s, uint32_t t) {
        std::vector<Tap> out(t);
        for (uint32_t i = 0; i < t; ++i) {
            const double g = std::max(double(s) / t * (i + 0.5) - 0.5, 0.0);
            const uint32_t a = std::min(uint32_t(std::floor(g)), s - 1);
            out[i] = {a, std::min(a + 1, s - 1), float(g - a)};
        }
        return out;
    };
    std::vector<float> out(size_t(tw) * th);
    if (sw == 0 || sh == 0 || values.size() < size_t(sw) * sh) return out;
    const std::vector<Tap> cols = table(sw, tw), rows = table(sh, th);
    for (uint32_t j = 0; j < th; ++j) {
        const Tap& r = rows[j];
        const float* v0 = values.data() + size_t(r.a) * sw;
        const float* v1 = values.data() + size_t(r.b) * sw;
        for (uint32_t i = 0; i < tw; ++i) {
            const Tap& c = cols[i];
            out[size_t(j) * tw + i] = (1 - r.f) * ((1 - c.f) * v0[c.a] + c.f * v0[c.b]) +
                                      r.f * ((1 - c.f) * v1[c.a] + c.f * v1[c.b]);
        }
    }
    return out;
}

}  // namespace depth::model
