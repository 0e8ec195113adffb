// Placeholder translation unit until this library's modules land.
