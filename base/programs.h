// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Other programs that alarms start and close: a command line run without a shell, detached from
// the clock, and closed again politely by the instance handle it was given.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mivora {

// 32..65535: a program started by this run of the clock. 0..31: the start failed, and the value
// says why (kStart...). A handle that this run did not hand out names no program.
using InstanceHandle = std::uint16_t;

inline constexpr InstanceHandle kStartOtherError = 0;   // the line is not a command (unbalanced quotes)
inline constexpr InstanceHandle kStartFileNotFound = 2; // no word, or the first is not an existing plain file
inline constexpr InstanceHandle kStartPathNotFound = 3; // a folder on the way does not exist
inline constexpr InstanceHandle kStartAccessDenied = 5; // not executable
inline constexpr InstanceHandle kStartOutOfMemory = 8;  // no process could be made
inline constexpr InstanceHandle kStartBadFormat = 11;   // the file is not a program the system runs
inline constexpr InstanceHandle kFirstInstance = 32;

// The words of a command line as a POSIX shell splits them: blanks, tabs and newlines separate;
// '...' keeps everything literally; "..." keeps everything but \" \\ \$ \` and backslash-newline;
// a backslash outside quotes takes the next character literally. Nothing is expanded. nullopt
// for an unterminated quote or a trailing lone backslash.
[[nodiscard]] std::optional<QStringList> SplitCommandLine(const QString& line);

class Programs {
public:
    virtual ~Programs() = default;
    // Runs commandLine, split by SplitCommandLine. Its first word must name an existing plain file
    // relative to the current directory; no search path is used. The program gets a session of
    // its own, its output goes to /dev/null and it outlives the clock. minimized: its first window
    // is iconified and not activated, wherever the window manager allows.
    virtual InstanceHandle Start(const QString& commandLine, bool minimized) = 0;
    // Asks every top-level window of the program behind the handle, and of the processes it
    // started, to close, as its close button would. Nothing for a handle this run did not give.
    virtual void CloseInstance(InstanceHandle instance) = 0;
    // A console program with its parameters (split as by SplitCommandLine) in the user's terminal
    // emulator ($TERMINAL, else x-terminal-emulator), "-e" before the program; no shell. Without
    // a terminal the program runs detached, and a failure is written to stderr.
    virtual void RunInTerminal(const QString& program, const QString& parameters) = 0;
};

// The service installed by the program's start; with none, one that starts nothing.
[[nodiscard]] Programs& ThePrograms();
// nullptr: none installed. The caller keeps ownership.
void SetPrograms(Programs* programs);

} // namespace mivora
