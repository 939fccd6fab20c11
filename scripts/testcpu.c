/* Preloaded into the test programs by scripts/measure-tests.sh: when a test
 * program that was given a --gtest_filter ends, it appends a line to the file
 * named by QZ_TESTCPU_LOG:
 *   <wall seconds> <processor seconds of its own> <of the programs it waited for> <program> <filter>
 * The processor seconds count every program the case started and waited for
 * (a simulator, a relay, pymodbus), so that a case is known by how much of a
 * core it keeps busy, not only by how long it takes. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static struct timespec started;
static char filter[2048];

static double Seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

__attribute__((constructor)) static void Start(void) {
  clock_gettime(CLOCK_MONOTONIC, &started);
  int fd = open("/proc/self/cmdline", O_RDONLY);
  if (fd < 0) return;
  static char args[16384];
  ssize_t n = read(fd, args, sizeof args - 1);
  close(fd);
  if (n <= 0) return;
  args[n] = 0;
  for (ssize_t i = 0; i < n; i += (ssize_t)strlen(args + i) + 1)
    if (strncmp(args + i, "--gtest_filter=", 15) == 0) snprintf(filter, sizeof filter, "%s", args + i + 15);
}

__attribute__((destructor)) static void Finish(void) {
  const char* log = getenv("QZ_TESTCPU_LOG");
  if (!filter[0] || !log) return;
  struct rusage self, children;
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double wall = (double)(now.tv_sec - started.tv_sec) + (double)(now.tv_nsec - started.tv_nsec) / 1e9;
  FILE* f = fopen(log, "a");
  if (!f) return;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = 0;
  const char* program = strrchr(exe, '/') ? strrchr(exe, '/') + 1 : exe;
  fprintf(f, "%.2f %.2f %.2f %s %s\n", wall, Seconds(self.ru_utime) + Seconds(self.ru_stime),
          Seconds(children.ru_utime) + Seconds(children.ru_stime), program[0] ? program : "?", filter);
  fclose(f);
}
