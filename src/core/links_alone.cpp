// Linked with one level of the core, whole: every call the level makes must
// find its definition in that level or in the levels it names.
int main() { return 0; }
