#pragma once
#include <time.h>
#include <cstdio>
#include <cstdlib>
inline void StampTmp(const char* what) {
  static const bool on = std::getenv("STAMPS") != nullptr;
  if (!on) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  std::fprintf(stderr, "STAMP %.3f %s\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6, what);
}
