#include "formats/depth/cut/cut.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <opencv2/imgproc.hpp>

#include "formats/depth/cut/earclip.hpp"

namespace depth::cut {

namespace {

uint64_t find(std::vector<uint64_t>& parents, uint64_t i) {
    while (parents[i] != i) {
        parents[i] = parents[parents[i]];
        i = parents[i];
    }
    return i;
}

}  // namespace

void unite(std::vector<uint64_t>& parents, uint64_t i, uint64_t j) {
    const uint64_t a = find(parents, i), b = find(parents, j);
    if (a == b) return;
    if (a < b) parents[b] = a;
    else parents[a] = b;
}

namespace {

double distance2(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return double(p.x - a.x) * (p.x - a.x) + double(p.y - a.y) * (p.y - a.y);
    const double c = dx * (p.y - a.y) - dy * (p.x - a.x);
    return c * c / len2;
}

// Ramer–Douglas–Peucker over chain[0..], tolerance one pixel; an explicit
// stack, as outlines can be long.
std::vector<Point> dp_chain(const std::vector<Point>& chain) {
    if (chain.size() <= 2) return chain;
    std::vector<bool> keep(chain.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<size_t, size_t>> todo{{0, chain.size() - 1}};
    while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        double best = -1;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = distance2(chain[i], chain[a], chain[b]);
            if (d > best) {
                best = d;
                at = i;
            }
        }
        if (at == a || best <= 1.0) continue;
        keep[at] = true;
        todo.emplace_back(at, b);
        todo.emplace_back(a, at);
    }
    std::vector<Point> out;
    for (size_t i = 0; i < chain.size(); ++i)
        if (keep[i]) out.push_back(chain[i]);
    return out;
}

}  // namespace

std::vector<Point> closed_dp(const std::vector<Point>& p) {
    const size_t m = p.size();
    if (m <= 2) return p;
    size_t k = 1;
    int64_t far = -1;
    for (size_t i = 1; i < m; ++i) {
        const int64_t dx = p[i].x - p[0].x, dy = p[i].y - p[0].y;
        if (dx * dx + dy * dy > far) {
            far = dx * dx + dy * dy;
            k = i;
        }
    }
    std::vector<Point> first(p.begin(), p.begin() + long(k) + 1);
    std::vector<Point> second(p.begin() + long(k), p.end());
    second.push_back(p[0]);
    std::vector<Point> out = dp_chain(first);
    const std::vector<Point> rest = dp_chain(second);
    out.insert(out.end(), rest.begin() + 1, rest.end() - 1);
    return out;
}

Regions grow(const qm::gfx::Image& picture, const std::vector<float>& depth) {
    const uint32_t w = picture.width, h = picture.height;
    const size_t total = size_t(w) * h;
    Regions r;
    std::vector<uint8_t> solid(total);
    for (size_t i = 0; i < total; ++i) {
        solid[i] = picture.rgba[4 * i + 3] > 203;
        r.solid += solid[i];
    }
    r.labels.assign(total, -1);
    if (r.solid < 200) return r;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (size_t i = 0; i < total; ++i)
        if (solid[i]) {
            lo = std::min(lo, depth[i]);
            hi = std::max(hi, depth[i]);
        }
    r.n.assign(total, 0.0f);
    if (hi > lo)
        for (size_t i = 0; i < total; ++i) r.n[i] = (depth[i] - lo) / (hi - lo);
    std::vector<uint64_t> parents(total);
    for (size_t i = 0; i < total; ++i) parents[i] = i;
    constexpr float STEP = 0.06f;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t p = size_t(y) * w + x;
            if (!solid[p]) continue;
            if (x + 1 < w && solid[p + 1] && std::fabs(r.n[p] - r.n[p + 1]) <= STEP) unite(parents, p, p + 1);
            if (y + 1 < h && solid[p + w] && std::fabs(r.n[p] - r.n[p + w]) <= STEP) unite(parents, p, p + w);
        }
    // A set's root is its smallest pixel, so it is met first.
    for (size_t p = 0; p < total; ++p) {
        if (!solid[p]) continue;
        const uint64_t root = find(parents, p);
        r.labels[p] = root == p ? r.count++ : r.labels[root];
    }
    return r;
}

int32_t merge(Regions& r, uint32_t w, uint32_t h) {
    const double A = min_area(r.solid);
    const size_t count = size_t(r.count);
    struct Region {
        double area = 0, n = 0, x = 0, y = 0;
        std::set<int32_t> next;
        bool alive = true;
        double mean_n() const { return n / area; }
    };
    std::vector<Region> g(count);
    for (size_t i = 0; i < r.labels.size(); ++i) {
        const int32_t l = r.labels[i];
        if (l < 0) continue;
        Region& q = g[size_t(l)];
        q.area += 1;
        q.n += double(r.n[i]);
        q.x += double(i % w);
        q.y += double(i / w);
        const uint32_t x = uint32_t(i % w), y = uint32_t(i / w);
        auto touch = [&](int32_t o) {
            if (o >= 0 && o != l) {
                q.next.insert(o);
                g[size_t(o)].next.insert(l);
            }
        };
        if (x + 1 < w) touch(r.labels[i + 1]);
        if (y + 1 < h) touch(r.labels[i + w]);
    }
    std::vector<int32_t> owner(count);
    for (size_t i = 0; i < count; ++i) owner[i] = int32_t(i);
    size_t alive = count;
    auto join = [&](int32_t from, int32_t into) {
        Region& f = g[size_t(from)];
        Region& t = g[size_t(into)];
        t.area += f.area;
        t.n += f.n;
        t.x += f.x;
        t.y += f.y;
        for (int32_t o : f.next) {
            g[size_t(o)].next.erase(from);
            if (o != into) {
                g[size_t(o)].next.insert(into);
                t.next.insert(o);
            }
        }
        f.next.clear();
        f.alive = false;
        owner[size_t(from)] = into;
        --alive;
    };
    std::set<std::pair<double, int32_t>> small;
    for (size_t i = 0; i < count; ++i)
        if (g[i].area < A) small.emplace(g[i].area, int32_t(i));
    while (!small.empty() && alive >= 2) {
        const int32_t s = small.begin()->second;
        small.erase(small.begin());
        const Region& q = g[size_t(s)];
        int32_t target = -1;
        double best = 0;
        for (int32_t c : q.next) {
            const double d = std::fabs(g[size_t(c)].mean_n() - q.mean_n());
            if (target < 0 || d < best) {
                target = c;
                best = d;
            }
        }
        if (target < 0) {
            const double sx = q.x / q.area, sy = q.y / q.area;
            for (size_t c = 0; c < count; ++c) {
                if (!g[c].alive || int32_t(c) == s) continue;
                const double dx = g[c].x / g[c].area - sx, dy = g[c].y / g[c].area - sy;
                if (target < 0 || dx * dx + dy * dy < best) {
                    target = int32_t(c);
                    best = dx * dx + dy * dy;
                }
            }
        }
        const bool was_small = small.erase({g[size_t(target)].area, target}) > 0;
        join(s, target);
        if (was_small && g[size_t(target)].area < A) small.emplace(g[size_t(target)].area, target);
    }
    while (alive > 8) {
        bool touching = false;
        for (size_t a = 0; a < count && !touching; ++a) touching = g[a].alive && !g[a].next.empty();
        std::pair<int32_t, int32_t> pick{-1, -1};
        double best = 0;
        for (size_t a = 0; a < count; ++a) {
            if (!g[a].alive) continue;
            auto consider = [&](size_t b) {
                const double d = std::fabs(g[a].mean_n() - g[b].mean_n());
                if (pick.first < 0 || d < best) {
                    pick = {int32_t(a), int32_t(b)};
                    best = d;
                }
            };
            if (touching) {
                for (auto it = g[a].next.upper_bound(int32_t(a)); it != g[a].next.end(); ++it) consider(size_t(*it));
            } else {
                for (size_t b = a + 1; b < count; ++b)
                    if (g[b].alive) consider(b);
            }
        }
        join(pick.second, pick.first);
    }
    // Final labels in the order of the surviving first labels.
    std::vector<int32_t> to(count, -1);
    int32_t next = 0;
    for (size_t i = 0; i < count; ++i)
        if (g[i].alive) to[i] = next++;
    for (int32_t& l : r.labels) {
        if (l < 0) continue;
        int32_t o = l;
        while (owner[size_t(o)] != o) o = owner[size_t(o)];
        l = to[size_t(o)];
    }
    r.count = next;
    return next;
}

namespace {

std::vector<Point> simplified(const std::vector<cv::Point>& border) {
    const size_t m = border.size();
    std::vector<Point> kept;
    for (size_t i = 0; i < m; ++i) {
        const cv::Point p = border[i], a = border[(i + m - 1) % m], b = border[(i + 1) % m];
        if (m >= 3 && a.x + b.x == 2 * p.x && a.y + b.y == 2 * p.y) continue;
        kept.push_back({p.x, p.y});
    }
    return closed_dp(kept);
}

std::optional<Card> card_of(const std::vector<int32_t>& labels, int32_t r, uint32_t w, uint32_t h) {
    cv::Mat mask(int(h), int(w), CV_8U);
    for (size_t i = 0; i < labels.size(); ++i) mask.data[i] = labels[i] == r ? 255 : 0;
    cv::Mat wide;
    cv::dilate(mask, wide, cv::Mat::ones(3, 3, CV_8U));
    cv::Mat framed;
    cv::copyMakeBorder(wide, framed, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    std::vector<std::vector<cv::Point>> borders;
    std::vector<cv::Vec4i> tree;
    cv::findContours(framed, borders, tree, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE, cv::Point(-1, -1));
    Card card;
    for (size_t o = 0; o < borders.size(); ++o) {
        if (tree[o][3] >= 0) continue;
        const std::vector<Point> outer = simplified(borders[o]);
        if (outer.size() < 3) continue;
        std::vector<double> xy;
        std::vector<uint32_t> holes;
        for (const Point& p : outer) xy.insert(xy.end(), {double(p.x), double(p.y)});
        for (size_t k = 0; k < borders.size(); ++k) {
            if (tree[k][3] != int(o)) continue;
            const std::vector<Point> hole = simplified(borders[k]);
            if (hole.size() < 3) continue;
            holes.push_back(uint32_t(xy.size() / 2));
            for (const Point& p : hole) xy.insert(xy.end(), {double(p.x), double(p.y)});
        }
        const std::optional<std::vector<uint32_t>> tris = earclip(xy, holes);
        if (!tris || tris->empty()) continue;
        const size_t base = card.verts.size();
        if (base + xy.size() / 2 >= 65536) return std::nullopt;
        for (size_t i = 0; i < xy.size(); i += 2) card.verts.push_back({float(xy[i]), float(xy[i + 1])});
        for (uint32_t t : *tris) card.tris.push_back(uint16_t(t + base));
    }
    if (card.tris.empty()) return std::nullopt;
    return card;
}

float tenth(double v) { return float(std::nearbyint(v * 10) / 10); }

}  // namespace

std::vector<Card> cards_of(const Regions& r, uint32_t w, uint32_t h) {
    const size_t count = size_t(r.count);
    std::vector<int64_t> bottom(count, -1);
    for (size_t i = 0; i < r.labels.size(); ++i)
        if (r.labels[i] >= 0) bottom[size_t(r.labels[i])] = std::max<int64_t>(bottom[size_t(r.labels[i])], i / w);
    std::vector<double> band(count), bx(count), bn(count), low(count), under(count);
    for (size_t i = 0; i < r.labels.size(); ++i) {
        const int32_t l = r.labels[i];
        if (l < 0) continue;
        const int64_t y = int64_t(i / w), Y = bottom[size_t(l)];
        if (y >= Y - 2) {
            band[size_t(l)] += 1;
            bx[size_t(l)] += double(i % w);
            bn[size_t(l)] += double(r.n[i]);
        }
        if (y >= Y - 1) {
            low[size_t(l)] += 1;
            if (uint64_t(y) + 1 < h) {
                const int32_t below = r.labels[i + w];
                under[size_t(l)] += below >= 0 && below != l;
            }
        }
    }
    std::vector<bool> rests(count);
    std::vector<double> X(count), D(count);
    std::vector<std::pair<double, double>> ground;
    for (size_t l = 0; l < count; ++l) {
        X[l] = bx[l] / band[l];
        D[l] = bn[l] / band[l];
        rests[l] = under[l] / low[l] >= 0.3;
        if (!rests[l]) ground.emplace_back(double(bottom[l]), D[l]);
    }
    bool line = false;
    double a = 0, b = 0;
    if (ground.size() >= 2) {
        double my = 0, md = 0;
        for (const auto& [y, d] : ground) {
            my += y;
            md += d;
        }
        my /= double(ground.size());
        md /= double(ground.size());
        double V = 0, C = 0;
        for (const auto& [y, d] : ground) {
            V += (y - my) * (y - my);
            C += (y - my) * (d - md);
        }
        if (V > 0 && C / V > 0) {
            b = C / V;
            a = md - my * b;
            line = true;
        }
    }
    std::vector<Card> cards;
    for (size_t l = 0; l < count; ++l) {
        double fy = double(bottom[l]);
        if (rests[l] && line) fy = std::min(std::max((D[l] - a) / b, fy), double(h) - 1);
        std::optional<Card> c = card_of(r.labels, int32_t(l), w, h);
        if (!c) continue;
        c->foot = {tenth(X[l]), tenth(fy)};
        cards.push_back(std::move(*c));
    }
    if (cards.size() < 2) return {};
    std::stable_sort(cards.begin(), cards.end(), [](const Card& p, const Card& q) {
        if (p.foot[1] != q.foot[1]) return p.foot[1] < q.foot[1];
        return p.foot[0] < q.foot[0];
    });
    return cards;
}

std::vector<Card> cut(const qm::gfx::Image& picture, const std::vector<float>& depth) {
    const uint64_t w = picture.width, h = picture.height;
    if (w * h == 0 || w * h > MAX_PIXELS || depth.size() != w * h || picture.rgba.size() != 4 * w * h) return {};
    Regions r = grow(picture, depth);
    if (r.count < 2 || r.count > MAX_REGIONS) return {};
    if (merge(r, uint32_t(w), uint32_t(h)) < 2) return {};
    return cards_of(r, uint32_t(w), uint32_t(h));
}

}  // namespace depth::cut
