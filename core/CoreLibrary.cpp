// Anchor so the engine library always has at least one object.
