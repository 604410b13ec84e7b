// A program of ours that leaks when asked: the sanitizer build's suppressions must still let
// LeakSanitizer fail it. `leak_check` frees what it takes; `leak_check leak` drops it.

#include <cstring>

namespace {
// Through a volatile pointer, so that the allocation is kept and its loss is a real one.
int *volatile kept = nullptr;

void Take() {
    kept = new int[16]{};
}
} // namespace

int main(int argc, char **argv) {
    Take();
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0)
        kept = nullptr;
    else
        delete[] kept;
    return 0;
}
