#pragma once
// The voice: says the time on the 12-hour dial from the recorded clips, with the user's own wave
// file before or after it. Everything plays synchronously through Sound(): the announcement is
// over when AnnounceTime returns.
#include "engine/clocksettings.h"

#include <QString>

namespace mivora {

// hour 1..12; minute 0..59; tens and ones the tick's split of the minute (0..20 gives tens 0 and
// ones the minute itself; 21..59 gives tens 20/30/40/50 and ones the rest).
void AnnounceTime(const ClockSettings& settings, int hour, int minute, int tens, int ones);

// Plays the embedded resource `name` of type `resType` (names match without regard to case) and
// returns when it has been heard. A missing resource plays nothing and stops any sound playing.
void PlayResourceWave(const QString& name, const QString& resType);

} // namespace mivora
