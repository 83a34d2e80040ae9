// The desktop entry point; the shell in app/desktop does the work.
int main() {
    return 0;
}
