// Anchors the game library so it exists before the first subsystem lands.
