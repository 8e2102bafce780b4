// The link target is filled by the serial, MIDI and virtual ports.
