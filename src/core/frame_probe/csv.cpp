// The frame CSV: one row a measured frame, formatted and written only when
// the probe's window closes.
#include <cmath>
#include <cstdio>

#include "core/frame_probe/frame_probe.hpp"
#include "core/platform/write_file.hpp"

namespace frame_probe {

const std::string_view CSV_HEADER =
    "frame,kind,work_ms,total_ms,tick,terrain,world,fog,minimap,route,look,armies,script,day,snap,autosave,session,"
    "ai_move,ai_plan,rebuilds,backdrop,battle_window,effect,gpu_backdrop,gpu_window,view,draws,verts,water,mist,"
    "light,sun_shadow,weather,ground_cache,freeze,gpu_backdrop_ms,gpu_window_ms,gpu_sky_ms,gpu_terrain_ms,"
    "gpu_marks_ms,gpu_sprites_ms,gpu_fog_ms,gpu_ui_ms,gpu_water_ms,gpu_mist_ms,gpu_light_ms,gpu_sun_shadow_ms,"
    "gpu_weather_ms,gpu_ground_cache_ms,gpu_freeze_ms,gpu_minimap_ms,ai_scan_ms,ai_rescore_ms,ai_flood_ms,"
    "ai_flood_wait_ms,ai_settle_ms,ai_rules_ms,plans,rescores,floods,fights,fight_hits,flush_ms,submit_ms,finish_ms,"
    "replay_ms,gl_draws,gl_bytes,replayed,screen";

namespace {

void fixed3(std::string& out, float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", double(v));
    out += buf;
}

void integer(std::string& out, uint64_t v) {
    out += ',';
    out += std::to_string(v);
}

// Stages first..last (numbers), each after a comma.
void stages(std::string& out, const Sample& s, size_t first, size_t last) {
    for (size_t i = first; i <= last; ++i) {
        out += ',';
        fixed3(out, s.stage_ms[i]);
    }
}

}  // namespace

std::string csv_row_gpu(uint64_t frame, const Sample& s, const GpuValues* gpu) {
    std::string out = std::to_string(frame);
    out += ',';
    out += kind_name(s.kind);
    out += ',';
    fixed3(out, s.work_ms);
    out += ',';
    fixed3(out, s.total_ms);
    stages(out, s, 0, 14);
    integer(out, s.rebuilds);
    stages(out, s, 21, 25);
    out += ',';
    if (s.kind < uint8_t(Kind::Other)) out += s.view ? "25d" : "flat";
    integer(out, s.draws);
    integer(out, s.verts);
    stages(out, s, 32, 38);
    for (size_t i = 0; i < GPU_SLOTS; ++i) {
        out += ',';
        if (gpu && !std::isnan((*gpu)[i])) fixed3(out, (*gpu)[i]);
    }
    stages(out, s, 15, 20);
    for (uint32_t v : {s.plans, s.rescores, s.floods, s.fights, s.fight_hits}) integer(out, v);
    stages(out, s, 47, 50);
    integer(out, s.gl_draws);
    integer(out, s.gl_bytes);
    integer(out, s.replayed ? 1 : 0);
    out += ',';
    out += s.screen;
    return out;
}

void write_csv(const CsvRows& rows, const GpuSamples& gpu) {
    CsvFile& file = CSV.slot();
    if (rows.empty() || !file.path) return;
    std::string text;
    if (!file.header_written) {
        text += CSV_HEADER;
        text += '\n';
    }
    for (const auto& [frame, sample] : rows) {
        const auto found = gpu.find(frame);
        text += csv_row_gpu(frame, sample, found == gpu.end() ? nullptr : &found->second);
        text += '\n';
    }
    const auto written = file.header_written ? platform::append_existing(*file.path, text)
                                             : platform::replace_file(*file.path, text);
    if (!written) {
        LOG.slot()("MORVEK_PROFILE_FRAMES: cannot write " + file.path->string() + ": " + written.error().text);
        return;
    }
    file.header_written = true;
}

}  // namespace frame_probe
