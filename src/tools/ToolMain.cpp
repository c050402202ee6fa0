#include <cstdio>

int main(int argc, char** argv) {
    std::fprintf(stderr, "brelvak-tool: no subcommands yet\n");
    return 2;
}
