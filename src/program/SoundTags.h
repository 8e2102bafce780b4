#pragma once
// The message fields of the keyboard sound editors that are no layout row's tag: the
// envelope or LFO an editor stands for, the route, the tracking point.
inline constexpr const char kADSRTypeTag[] = "ADSR Type";
inline constexpr const char kLFOTypeTag[] = "LFO Type";
inline constexpr const char kModNumberTag[] = "Mod Number";
inline constexpr const char kTrackingPointTag[] = "Tracking Point Number";
