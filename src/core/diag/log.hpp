// The run log: one text log per run, every line "[" + seconds since start
// (%8.3f) + "] " + text, written with one write under the one log lock so
// lines of one call never interleave with another's. Texts begin with their
// area and a colon ("exit: ", "install: "). Milestones are "-- " + text.
// The play log takes game-play events, each line tagged with the game-clock
// label of its moment.
#pragma once

#include <string>
#include <string_view>

namespace diag {

void log(std::string_view text);
// A line stamped with another time than this run's (a running copy's).
void log_at(double seconds, std::string_view text);
void step(std::string_view text);
void play(std::string_view when, std::string_view text);
// A reason the user must read: logged, and written as "morvek: " + text on
// the standard error the program began with, even while that error is
// pointed into a log file.
void say(std::string_view text);

// The lines that log() and play() write for a text at a given time.
std::string format_log_lines(double seconds, std::string_view text);
std::string format_play_lines(double seconds, std::string_view when, std::string_view text);

}  // namespace diag
