// The pictures live in the Qt resources that CMake builds into this
// library; this file only gives the library a body.
