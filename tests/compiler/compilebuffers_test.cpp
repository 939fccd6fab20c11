// The compiler's and the rule checker's buffers live as long as they do: once
// a program of some size was compiled, compiling and checking programs up to
// the whole code memory, and checking single lines in between, allocates no
// large block (a block the C library would map and unmap on every compile).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "compilertestutil.h"
#include "rulecheck.h"

namespace {

std::atomic<bool> countingLargeBlocks{false};
std::atomic<int> largeBlocks{0};
constexpr size_t LargeBlock = 64 * 1024;

void* Allocate(size_t size) {
  if (countingLargeBlocks && size >= LargeBlock) ++largeBlocks;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every allocation of this test program passes here; blocks are counted only
// while a test asks for it.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

std::string Oct(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%o", n);
  return text;
}

// O100, rungs of contacts and coils up to `maxWords` code words, M102: the
// compiler's input as the main window makes it.
std::string ProgramOf(int maxWords) {
  std::string text = "O100;\r\n";
  for (int rung = 0, words = 3; words + 12 + 3 <= maxWords; ++rung, words += 12) {
    const std::string x = Oct(rung % 64);
    text += "LD X" + x + ";\r\nAND M" + std::to_string(rung % 1000) + ";\r\nOR X" + Oct((rung + 1) % 64) +
            ";\r\nOUT Y" + x + ";\r\n";
  }
  return text + "M102;";
}

struct TCounting {
  TCounting() {
    largeBlocks = 0;
    countingLargeBlocks = true;
  }
  ~TCounting() { countingLargeBlocks = false; }
};

TEST(CompilerBuffers, GrowingProgramsAllocateNoLargeBlock) {
  const std::string small = ProgramOf(4096), full = ProgramOf(TArvaneEncode::MaxCodeWords);
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    auto encoder = MakeEncoder(m);
    TArvaneRuleCheck checker;
    checker.SetLineNoTable(&encoder->GetLineNoTable());
    std::string code;
    // A sixteenth of the code memory first: from here on the room is there.
    ASSERT_FALSE(encoder->Encode(small));
    code.assign(encoder->GetCode()).append("FFFF");
    ASSERT_FALSE(checker.Check(code));
    for (int round = 0; round < 2; ++round) {
      ASSERT_FALSE(encoder->Encode(full)) << ModelName(m);
      code.assign(encoder->GetCode()).append("FFFF");  // `code` itself grows once
      TCounting counting;
      ASSERT_FALSE(encoder->Encode(full)) << ModelName(m);
      EXPECT_FALSE(checker.Check(code)) << ModelName(m);
      EXPECT_TRUE(encoder->CheckText("LD X1;"));  // the new-instruction window's check
      EXPECT_FALSE(encoder->CheckText("QQQ X1;"));
      EXPECT_FALSE(encoder->Encode(small));
      EXPECT_EQ(largeBlocks, 0) << ModelName(m) << " round " << round;
    }
    EXPECT_GT(CodeWords(code).size(), 65500u);
  }
}

}  // namespace
