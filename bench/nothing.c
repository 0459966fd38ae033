/* A static C program that starts and ends at once: the C library's own
 * static start-up and exit, built once against each C library.  The
 * kernel's floor, without any C library, is arch/<processor>/kernel_floor.S. */
int main(void) { return 0; }
