#pragma once
#include <string>

// A linked OpenGL shader program built from vertex and fragment source (GLSL 330 core).
// Needs a current OpenGL 3.3 context; the program is deleted with the object.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's message in *error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
    unsigned id() const { return program_; }
    int Uniform(const char* name) const;

private:
    unsigned program_ = 0;
};
