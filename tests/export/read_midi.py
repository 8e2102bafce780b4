#!/usr/bin/python3
# Reads a MIDI file with mido (Debian's python3-mido) and prints what a sequencer
# would play: "file TYPE TRACKS", then one "sysex SECONDS HEX" line a SysEx message
# (HEX from F0 to F7) at the time it plays, then "end SECONDS" for the end of track.
import sys

import mido

f = mido.MidiFile(sys.argv[1])
print("file", f.type, len(f.tracks))
t = 0.0
for msg in f:  # times in seconds, the file's tempo applied
    t += msg.time
    if msg.type == "sysex":
        print("sysex %.6f %s" % (t, bytes(msg.bytes()).hex()))
    elif msg.type == "end_of_track":
        print("end %.6f" % t)
