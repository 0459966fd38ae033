/* The floor of every run: a static program that starts and ends at once. */
int main(void) { return 0; }
