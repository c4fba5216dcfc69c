// A program with no code of ours: what the toolchain puts into every program
// (foreign_names_check.py leaves its exports out).
int main() {
    return 0;
}
