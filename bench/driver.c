/* Times whole runs of programs, interleaved: A B C A B C ...  Each run is a
 * fork and exec with standard input from a file and standard output to a
 * file; the clock (CLOCK_MONOTONIC) is read just before the fork and just
 * after wait4 has reaped the child, so the driver's own start-up is never in
 * a figure.  wait4's rusage gives each run's peak resident set and page
 * faults.  Linux counts in ru_maxrss the copy of the driver that a child is
 * until its exec, too, so that copy is kept small: the driver is built static,
 * and its tables are shared mappings, which a fork does not copy into the
 * child's resident set.  The first line printed is that floor, the ru_maxrss
 * of a child that ends without an exec: a figure at the floor is at most it.
 * The page faults of the copy before its exec are counted in the child's
 * ru_minflt as well; the child reads its own count right before the exec,
 * and the faults from the exec on (the program's own) are the difference.
 *
 *   driver RUNS OUTDIR NAME:STATUS:INPUT:PROGRAM ...
 *
 * Every run must end with its STATUS.  Prints "floor maxrss_kb", then one line
 * per program:
 *   NAME runs median_us mean_us p10_us p90_us min_us maxrss_kb minflt majflt
 *        exec_minflt exec_minflt_least exec_minflt_most
 * (maxrss_kb and the fault counts are medians over the runs; minflt is the
 * child's whole count, exec_minflt its count from the exec on, and the last
 * two the least and the most of that count in any run). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct program {
  char* name;
  int status;
  char* input;
  char* path;
  char output[4096];
  double* us;
  long* maxrss;
  long* minflt;
  long* majflt;
  long* pre_exec_minflt;
  long* exec_minflt;
};

static int compare_double(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static int compare_long(const void* a, const void* b) {
  long x = *(const long*)a, y = *(const long*)b;
  return (x > y) - (x < y);
}

/* Zeroed memory that a fork leaves out of the child's resident set. */
static void* shared_table(size_t count, size_t size) {
  void* p = mmap(NULL, count * size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    perror("mmap");
    exit(2);
  }
  return p;
}

static long floor_maxrss(void) {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
    perror("fork");
    exit(2);
  }
  return usage.ru_maxrss;
}

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static void run_once(struct program* p, int i) {
  double start = now_us();
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    exit(2);
  }
  if (pid == 0) {
    int in = open(p->input, O_RDONLY);
    int out = open(p->output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    close(in);
    close(out);
    /* The slot is written once before the count is read, so that writing
     * the count faults no page in after it. */
    p->pre_exec_minflt[i] = 0;
    struct rusage before;
    getrusage(RUSAGE_SELF, &before);
    p->pre_exec_minflt[i] = before.ru_minflt;
    char* argv[] = {p->path, NULL};
    execve(p->path, argv, environ);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) {
    perror("wait4");
    exit(2);
  }
  double end = now_us();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != p->status) {
    fprintf(stderr, "driver: %s ended with status %d, not %d\n", p->name,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1, p->status);
    exit(1);
  }
  p->us[i] = end - start;
  p->maxrss[i] = usage.ru_maxrss;
  p->minflt[i] = usage.ru_minflt;
  p->majflt[i] = usage.ru_majflt;
  p->exec_minflt[i] = usage.ru_minflt - p->pre_exec_minflt[i];
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: driver RUNS OUTDIR NAME:STATUS:INPUT:PROGRAM ...\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  int count = argc - 3;
  struct program* programs = shared_table((size_t)count, sizeof *programs);
  for (int k = 0; k < count; k++) {
    struct program* p = &programs[k];
    char* entry = argv[k + 3];
    p->name = strsep(&entry, ":");
    char* status = strsep(&entry, ":");
    p->input = strsep(&entry, ":");
    p->path = entry;
    if (status == NULL || p->input == NULL || p->path == NULL) {
      fprintf(stderr, "driver: bad program %s\n", argv[k + 3]);
      return 2;
    }
    p->status = atoi(status);
    snprintf(p->output, sizeof p->output, "%s/%s.out", argv[2], p->name);
    p->us = shared_table((size_t)runs, sizeof *p->us);
    p->maxrss = shared_table((size_t)runs, sizeof *p->maxrss);
    p->minflt = shared_table((size_t)runs, sizeof *p->minflt);
    p->majflt = shared_table((size_t)runs, sizeof *p->majflt);
    p->pre_exec_minflt = shared_table((size_t)runs, sizeof *p->pre_exec_minflt);
    p->exec_minflt = shared_table((size_t)runs, sizeof *p->exec_minflt);
  }
  /* A few unrecorded rounds first, so that every file is in the page cache. */
  for (int i = 0; i < 20; i++) {
    for (int k = 0; k < count; k++) run_once(&programs[k], 0);
  }
  for (int i = 0; i < runs; i++) {
    for (int k = 0; k < count; k++) run_once(&programs[k], i);
  }
  printf("floor %ld\n", floor_maxrss());
  for (int k = 0; k < count; k++) {
    struct program* p = &programs[k];
    double sum = 0;
    for (int i = 0; i < runs; i++) sum += p->us[i];
    qsort(p->us, (size_t)runs, sizeof *p->us, compare_double);
    qsort(p->maxrss, (size_t)runs, sizeof *p->maxrss, compare_long);
    qsort(p->minflt, (size_t)runs, sizeof *p->minflt, compare_long);
    qsort(p->majflt, (size_t)runs, sizeof *p->majflt, compare_long);
    qsort(p->exec_minflt, (size_t)runs, sizeof *p->exec_minflt, compare_long);
    printf("%s %d %.1f %.1f %.1f %.1f %.1f %ld %ld %ld %ld %ld %ld\n", p->name, runs,
           p->us[runs / 2], sum / runs, p->us[runs / 10], p->us[runs - 1 - runs / 10], p->us[0],
           p->maxrss[runs / 2], p->minflt[runs / 2], p->majflt[runs / 2], p->exec_minflt[runs / 2],
           p->exec_minflt[0], p->exec_minflt[runs - 1]);
  }
  return 0;
}
