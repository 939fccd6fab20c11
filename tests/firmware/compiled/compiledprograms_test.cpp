// Programs compiled from IL text by the programming application's compiler
// run in the firmware with the expected outputs.
#include <memory>
#include <string>
#include <vector>

#include "../fwtest.h"
#include "arvaneencode.h"
#include "arvaneencode_k7b.h"

using namespace fw;
using namespace fwtest;

namespace {

std::unique_ptr<TEncodeBase> ModelCompiler() {
#if defined(QZ_FW_MODEL_K7B)
    return std::make_unique<TArvaneEncode_K7B>();
#else
    return std::make_unique<TArvaneEncode>();
#endif
}

class Compiled : public Firmware {
protected:
    // Compiles the IL text and downloads it as the download job does: code
    // words with the end word, start tags, length, then RUN.
    void Download(const std::string& il) {
        auto enc = ModelCompiler();
        ASSERT_FALSE(enc->Encode(il)) << il;
        const std::string code = enc->GetCode() + "FFFF";
        std::vector<unsigned> words;
        for (size_t i = 0; i + 4 <= code.size(); i += 4) words.push_back(unsigned(std::stoul(code.substr(i, 4), nullptr, 16)));
        F.HostLinkOnChannel0 = true;
        ASSERT_EQ(WriteSingle(0xBA0B, 0), Frame("0106BA0B0000"));
        for (size_t i = 0; i < words.size(); i += 32) {
            std::vector<unsigned> block(words.begin() + long(i), words.begin() + long(std::min(words.size(), i + 32)));
            ASSERT_EQ(WriteMultiple(unsigned(0xC000 + i), block).substr(3, 2), "10");
        }
        for (const TProgStartTagInfo& tag : enc->GetProgStartTags())
            ASSERT_EQ(WriteSingle(tag.tag, tag.wordOffset).substr(3, 2), "06");
        ASSERT_EQ(WriteSingle(0xBA0B, unsigned(words.size())).substr(3, 2), "06");
        WriteCoil(0x0800 + 1072, true);
        SetM(1304, true);  // inputs are set by the test
        Passes(100);
        ASSERT_TRUE(MainContext().ProgramFlags & 1) << "D1802 = " << DReg(1802);
    }
    static void Passes(int n) {
        for (int i = 0; i < n; ++i) ShellPass(true);
    }
    static void Input(int n, bool on) { SetBitTo(BitX(n), on); }
    static bool Output(int n) { return GetBit(BitY(n)); }
};

TEST_F(Compiled, Timer) {
    Download("O100;\nLD X0;\nTMR T0 K5;\nLD T0;\nOUT Y0;\nM102;\n");
    Input(0, true);
    Passes(30);
    EXPECT_FALSE(Output(0));
    Passes(60);
    EXPECT_TRUE(Output(0));
    Input(0, false);
    Passes(10);
    EXPECT_FALSE(Output(0));
}

TEST_F(Compiled, Counter) {
    Download("O100;\nLD X0;\nCNT C0 K3;\nLD C0;\nOUT Y1;\nM102;\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Output(1)) << i;
        Input(0, true);
        Passes(10);
        Input(0, false);
        Passes(10);
    }
    EXPECT_TRUE(Output(1));
    EXPECT_EQ(DReg(DCounter16), 3);
}

TEST_F(Compiled, SealIn) {
    Download("O100;\nLD X1;\nOR Y2;\nANI X2;\nOUT Y2;\nM102;\n");
    Passes(10);
    EXPECT_FALSE(Output(2));
    Input(1, true);
    Passes(10);
    Input(1, false);
    Passes(10);
    EXPECT_TRUE(Output(2));  // holds itself
    Input(2, true);
    Passes(10);
    EXPECT_FALSE(Output(2));
    Input(2, false);
    Passes(10);
    EXPECT_FALSE(Output(2));
}

TEST_F(Compiled, RisingEdge) {
    Download("O100;\nLDP X3;\nOUT Y3;\nLD X3;\nPLS M0;\nLD M0;\nOUT Y5;\nLD M0;\nSET Y4;\nM102;\n");
    Input(3, true);
    bool sawPulse = false, sawY3 = false;
    for (int i = 0; i < 20; ++i) {
        ShellPass(true);
        sawPulse = sawPulse || Output(5);
        sawY3 = sawY3 || Output(3);
    }
    EXPECT_TRUE(sawPulse);
    EXPECT_TRUE(sawY3);
    Passes(50);
    EXPECT_TRUE(Output(4));
    EXPECT_FALSE(Output(3));  // one scan only
    EXPECT_FALSE(Output(5));
}

}  // namespace
