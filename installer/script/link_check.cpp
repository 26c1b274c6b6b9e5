// Linked with the whole script library and the DOS layer only (see CMakeLists.txt):
// that it links at all is the check, so it does nothing when run.
int main() {
    return 0;
}
