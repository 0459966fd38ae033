/* The summing job written the usual C way, for comparison: the C library's
 * buffered streams and formatted input (fgets and strtol), dynamically
 * linked.  Same texts, CR LF line ends, ten integers one from each line
 * (blank lines before a number are skipped, the rest of its line is
 * discarded, a missing number counts as 0), the sum wraps around, then it
 * waits for one more line.  A malformed number ends it with status 106. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

/* Reads a whole line into buf (at most size - 1 bytes kept); the rest of a
 * longer line is discarded.  Returns 0 at the end of input. */
static int read_line(char* buf, int size) {
  if (fgets(buf, size, stdin) == NULL) return 0;
  int n = 0;
  while (buf[n] != '\0') n++;
  if (n > 0 && buf[n - 1] != '\n') {
    int c;
    while ((c = getchar()) != EOF && c != '\n') {
    }
  }
  return 1;
}

static int is_blank_line(const char* s) {
  for (; *s != '\0'; s++) {
    if ((unsigned char)*s > ' ') return 0;
  }
  return 1;
}

int main(void) {
  char line[512];
  unsigned int sum = 0;
  fputs("Dammi 10 numeri interi:  \r\n", stdout);
  for (int i = 0; i < 10; i++) {
    long value = 0;
    int got;
    while ((got = read_line(line, sizeof line)) && is_blank_line(line)) {
    }
    if (got) {
      char* end;
      errno = 0;
      value = strtol(line, &end, 10);
      if (end == line || (unsigned char)*end > ' ' || errno != 0 || value < -2147483648L ||
          value > 2147483647L) {
        fputs("Runtime error 106\r\n", stdout);
        exit(106);
      }
    }
    sum += (unsigned int)value;
  }
  printf("La somma dei 10 numeri e':  %d\r\n", (int)sum);
  read_line(line, sizeof line);
  return 0;
}
