/* The summing job with nothing but read and write and a parser by hand, for
 * comparison; built -static -O2.  Input comes in 256-byte reads; output is
 * kept the way the program keeps it: on a terminal each line leaves as it
 * ends, anywhere else everything leaves in one write at the end.  Same texts
 * and the same rules as the C-library version beside it: ten integers, one
 * from each line, blanks and blank lines before a number skipped, the rest of
 * its line discarded, a missing number 0, a wrapping sum, then one more line
 * awaited.  A malformed number ends it with status 106. */
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned char in[256];
static int in_len, in_pos, in_eof;
static char out[512];
static int out_len, out_is_device;

/* The next byte without taking it; -1 at the end of input. */
static int peek(void) {
  if (in_pos == in_len) {
    ssize_t n;
    if (in_eof) return -1;
    do {
      n = read(0, in, sizeof in);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      in_eof = 1;
      return -1;
    }
    in_len = (int)n;
    in_pos = 0;
  }
  return in[in_pos];
}

static void write_out(void) {
  int done = 0;
  while (done < out_len) {
    ssize_t n = write(1, out + done, (size_t)(out_len - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (int)n;
  }
  out_len = 0;
}

static void put_text(const char* s) {
  while (*s != '\0') out[out_len++] = *s++;
}

static void put_line_end(void) {
  put_text("\r\n");
  if (out_is_device) write_out();
}

static void put_int(int v) {
  char digits[12];
  int n = 0;
  unsigned int u = v < 0 ? 0u - (unsigned int)v : (unsigned int)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) out[out_len++] = '-';
  while (n > 0) out[out_len++] = digits[--n];
}

static void skip_rest_of_line(void) {
  int c;
  while ((c = peek()) >= 0) {
    in_pos++;
    if (c == '\n') return;
  }
}

/* Skips blanks across lines, then takes a decimal integer with an optional
 * sign.  Returns 0 for a malformed number. */
static int read_int(int* value) {
  int c;
  *value = 0;
  while ((c = peek()) >= 0 && c <= ' ') in_pos++;
  if (c < 0) return 1;
  int negative = 0;
  if (c == '+' || c == '-') {
    negative = c == '-';
    in_pos++;
  }
  unsigned long long magnitude = 0;
  int digits = 0;
  while ((c = peek()) >= '0' && c <= '9') {
    magnitude = magnitude * 10 + (unsigned)(c - '0');
    if (magnitude > 2147483648ull) return 0;
    digits++;
    in_pos++;
  }
  if (digits == 0 || c > ' ' || (!negative && magnitude > 2147483647ull)) return 0;
  *value = negative ? (int)(0u - (unsigned int)magnitude) : (int)magnitude;
  return 1;
}

int main(void) {
  struct stat st;
  out_is_device = fstat(1, &st) == 0 && S_ISCHR(st.st_mode);
  unsigned int sum = 0;
  put_text("Dammi 10 numeri interi:  ");
  put_line_end();
  for (int i = 0; i < 10; i++) {
    int value;
    if (!read_int(&value)) {
      put_text("Runtime error 106");
      put_line_end();
      write_out();
      _exit(106);
    }
    skip_rest_of_line();
    sum += (unsigned int)value;
  }
  put_text("La somma dei 10 numeri e':  ");
  put_int((int)sum);
  put_line_end();
  skip_rest_of_line();
  write_out();
  _exit(0);
}
