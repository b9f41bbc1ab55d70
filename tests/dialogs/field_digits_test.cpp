// Dialog fields show a value to at most 15 significant digits.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "dialog_harness.h"
#include "dialogs/add_beds.h"
#include "dialogs/dialog_util.h"
#include "dialogs/modify_model.h"
#include "model/numtext.h"

namespace brevan::testing {
namespace {

TEST(FieldDigits, AtMostFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* shown;
  } cases[] = {
      {30.999999999999996, "31"},       {10.0, "10"},          {0.1 + 0.2, "0.3"},
      {237.03412345678912, "237.034123456789"},                {-1.5, "-1.5"},
      {-0.0, "0"},                      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.6, "123456789012346"},
  };
  for (const Case& c : cases) EXPECT_EQ(QStr(c.value), QLatin1String(c.shown)) << Str(c.value);
  // Whatever the value, at most 15 significant digits (the digits between the
  // first and the last one that is not 0, an exponent left aside).
  for (double v : {1e300 / 7.0, -2.0 / 3.0 * 1e-200, 98765.432109876543, 1e21 / 3.0, 2.0 / 3.0 * 1e-5}) {
    QString t = QStr(v);
    const int e = t.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    if (e >= 0) t.truncate(e);
    t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    t.remove(QRegularExpression(QStringLiteral("^0+")));
    t.remove(QRegularExpression(QStringLiteral("0+$")));
    EXPECT_LE(t.size(), 15) << Str(v) << " shown as " << QStr(v).toStdString();
    EXPECT_GE(t.size(), 14) << Str(v) << " shown as " << QStr(v).toStdString();
  }
}

TEST(FieldDigits, ATypedRampReopensAsTyped) {
  Harness h;
  ModifyModel* d = ShowModifyModel(&h.window, h.ctx());
  ASSERT_NE(d, nullptr);
  SetText(d, "TextField1", "31");
  Click(d, "PushButton1");
  ModifyModel* again = ShowModifyModel(&h.window, h.ctx());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Text(again, "TextField1"), QStringLiteral("31"));
  again->reject();
}

}  // namespace
}  // namespace brevan::testing
