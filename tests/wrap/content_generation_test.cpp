// Which content generation the library asks the engine for. This binary is
// linked with the engine's generation entry points wrapped (--wrap), so every
// call from the library (and from the engine extensions) is recorded before
// it reaches the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine_lock.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "support/page_edits.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace {
// The one record that the wrappers append to and the tests compare. It lives for the whole
// process, so it has to be cleared between tests.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
}  // namespace

extern "C" {
// With --wrap, the linker sends outside references to a wrapped function to its __wrap_ name and
// resolves the __real_ name to the engine's own function. Both need C linkage, since the linker
// matches the plain symbol names.
FPDF_BOOL __real_FPDFPage_GenerateContent(FPDF_PAGE page);
FPDF_BOOL __real_FPDFPage_GenerateContentDelta(FPDF_PAGE page);
FPDF_BOOL __real_FPDFPage_EndTransaction(FPDF_PAGE page, FPDF_BOOL delta);

// Records first and forwards afterwards, so a generator called from within another one is listed
// after its caller.
FPDF_BOOL __wrap_FPDFPage_GenerateContent(FPDF_PAGE page) {
  Calls().push_back("full");
  return __real_FPDFPage_GenerateContent(page);
}
FPDF_BOOL __wrap_FPDFPage_GenerateContentDelta(FPDF_PAGE page) {
  Calls().push_back("delta");
  return __real_FPDFPage_GenerateContentDelta(page);
}
// The flag is recorded too, because it shows which kind of generation the library asked for,
// whatever the engine then does.
FPDF_BOOL __wrap_FPDFPage_EndTransaction(FPDF_PAGE page, FPDF_BOOL delta) {
  Calls().push_back(delta ? "end(delta)" : "end(full)");
  return __real_FPDFPage_EndTransaction(page, delta);
}
}

namespace vorlan::testing {
namespace {

using Strings = std::vector<std::string>;

class GenerationTest : public ::testing::Test {
 public:
  // Public because the case tables outside the fixture name these values.
  enum class Edit { kNone, kAddition, kChange };

 protected:
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(200, 200).Text(10, 100, 12, "existing").Rect(10, 10, 20, 20, true);
    doc_ = LoadDocument(FixtureFile("gen.pdf", b).c_str(), nullptr);
    ASSERT_NE(doc_, nullptr);
    page_ = LoadPage(doc_, 0);
    ASSERT_NE(page_, nullptr);
    // Drops anything recorded while loading, so each test sees only the calls that follow setup.
    Calls().clear();
  }
  // Also releases a page the test left open. Receives null when a test has already closed the
  // document.
  void TearDown() override { CloseDocument(doc_); }

  // Both real edits add the same square and differ only in the mark, so a different call list can
  // come only from the mark. The engine lock covers the edit together with its mark and is
  // released on return, before the caller closes the page.
  void MakeEdit(Edit edit) {
    EngineLockGuard lock;
    if (edit == Edit::kNone) return;
    AddRedSquare(page_, 100, 100, 20);
    if (edit == Edit::kAddition) {
      MarkPageModified(page_);
    } else {
      MarkPageModifiedFull(page_);
    }
  }

  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
};

struct CloseCase {
  const char* name;
  GenerationTest::Edit edit;
  Strings calls;
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class LastClose : public GenerationTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LastClose, FollowsTheRegenerationRule) {
  MakeEdit(GetParam().edit);
  // The fixture's load is the only hold on the page, so this close is the last one and has to
  // write out pending edits.
  ClosePage(page_);
  EXPECT_EQ(Calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastClose,
    ::testing::Values(CloseCase{"Unmodified", GenerationTest::Edit::kNone, {}},
                      CloseCase{"AdditionAsDelta", GenerationTest::Edit::kAddition, {"delta"}},
                      CloseCase{"ChangeInFull", GenerationTest::Edit::kChange, {"full"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenerationTest, NoGenerationWhileOtherHoldersRemain) {
  // Takes a second hold on the same page. The result is not kept because page_ names the same
  // page, which is why page_ is closed twice below.
  LoadPage(doc_, 0);
  MakeEdit(Edit::kAddition);
  ClosePage(page_);
  EXPECT_EQ(Calls(), Strings{});
  ClosePage(page_);
  EXPECT_EQ(Calls(), Strings{"delta"});
}

TEST_F(GenerationTest, ClosingTheDocumentDropsPendingEditsWithoutGenerating) {
  MakeEdit(Edit::kChange);
  CloseDocument(doc_);
  // Keeps TearDown from closing the same document again.
  doc_ = nullptr;
  EXPECT_EQ(Calls(), Strings{});
}

struct TransactionCase {
  const char* name;
  GenerationTest::Edit edit;
  VorlanBool allowDelta;
  Strings calls;
  friend void PrintTo(const TransactionCase& c, std::ostream* os) { *os << c.name; }
};

class EndTransaction : public GenerationTest,
                       public ::testing::WithParamInterface<TransactionCase> {};

TEST_P(EndTransaction, AsksForDeltaOnlyWhenAllowedAndNoFullMark) {
  // The transaction has to be open before the edit is made, so that the edit falls inside it.
  ASSERT_EQ(Vorlan_BeginTransaction(page_), 1);
  MakeEdit(GetParam().edit);
  EXPECT_EQ(Vorlan_EndTransaction(page_, GetParam().allowDelta), 1);
  EXPECT_EQ(Calls(), GetParam().calls);
  // Ending the transaction also clears the modified flag; otherwise the last close would generate
  // the same content again.
  EXPECT_FALSE(LookupPage(page_)->modified);
  Calls().clear();
  ClosePage(page_);  // clean now: nothing more to generate
  EXPECT_EQ(Calls(), Strings{});
}

// Delta needs both an addition mark and allowDelta 1. If either is missing, the transaction is
// ended with delta off and a full generation is recorded after it.
INSTANTIATE_TEST_SUITE_P(
    Table, EndTransaction,
    ::testing::Values(
        // The transaction's own call to the delta generator stays inside the
        // extension's object file, where the linker does not wrap it.
        TransactionCase{"AdditionDeltaAllowed", GenerationTest::Edit::kAddition, 1, {"end(delta)"}},
        TransactionCase{
            "FullMarkWinsOverAllowDelta", GenerationTest::Edit::kChange, 1, {"end(full)", "full"}},
        TransactionCase{
            "DeltaNotAllowed", GenerationTest::Edit::kAddition, 0, {"end(full)", "full"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenerationTest, DeltaFallsBackToFullWhenExistingObjectsChanged) {
  {
    EngineLockGuard lock;
    // The matrix 1, 0, 0, 1, 5, 5 only shifts, moving an object that was already on the page by 5
    // units each way. A delta of added objects cannot express that.
    FPDFPageObj_Transform(FPDFPage_GetObject(page_, 0), 1, 0, 0, 1, 5, 5);
    // Marked as an addition by mistake: the engine must still be correct.
    MarkPageModified(page_);
  }
  ClosePage(page_);
  // The delta is tried first because of the mark, and the full generation follows it.
  EXPECT_EQ(Calls(), (Strings{"delta", "full"}));
}

TEST_F(GenerationTest, GeneratePageContentAlwaysAsksForFull) {
  MakeEdit(Edit::kAddition);
  ::testing::internal::CaptureStderr();
  // An explicit request ignores the addition mark, which on a last close would have led to a
  // delta.
  EXPECT_EQ(GeneratePageContent(page_), 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Calls(), Strings{"full"});
  ClosePage(page_);
}

}  // namespace
}  // namespace vorlan::testing
