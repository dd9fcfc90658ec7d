// Keeps a library piece buildable while it has no source of its own.
