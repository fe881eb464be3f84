#include "db/oracle_builtins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/datetime.h"

namespace cobranca::db {
namespace {

using text::EncodeDate;
using text::EncodeTime;

// Calls a built-in as the SQLite trampoline does, holding it to its arity.
Value Call(const std::string& name, const std::vector<Value>& args) {
  for (const BuiltinDef& def : OracleBuiltins()) {
    if (name != def.name) continue;
    const int argc = static_cast<int>(args.size());
    if (argc < def.min_args || (def.max_args >= 0 && argc > def.max_args)) {
      throw std::logic_error(name + " does not take " + std::to_string(argc) + " arguments");
    }
    return def.fn(args.data(), argc);
  }
  throw std::logic_error("no built-in " + name);
}

std::string Show(const Value& v) {
  char num[40] = "";
  if (v.IsNumeric()) std::snprintf(num, sizeof num, "%.17g", v.AsFloat());
  switch (v.type()) {
    case DataType::Null: return "null";
    case DataType::Integer: return "integer " + std::to_string(v.AsInteger());
    case DataType::Float: return std::string("float ") + num;
    case DataType::DateTime:
      return "date " + text::FormatDateTime("yyyy-mm-dd hh:nn:ss", v.AsFloat()) + " (" + num + ")";
    case DataType::Text: return "text '" + v.AsString() + "'";
    case DataType::Blob: {
      std::string hex;
      for (unsigned char c : v.AsBlob()) {
        std::snprintf(num, sizeof num, "%02X", c);
        hex += num;
      }
      return "blob " + hex;
    }
  }
  return "?";
}

Value N() { return Value::Null(); }
Value I(int64_t v) { return Value::Integer(v); }
Value F(double v) { return Value::Float(v); }
Value T(const char* v) { return Value::Text(v); }
// A date as a DateTime value, and as SQLite hands it over: a plain number.
Value D(int y, int m, int d, double time = 0) { return Value::DateTime(EncodeDate(y, m, d) + time); }
Value Day(int y, int m, int d, double time = 0) { return Value::Float(EncodeDate(y, m, d) + time); }

struct Case {
  const char* fn;
  std::vector<Value> args;
  Value expected;
};

std::string Describe(const char* fn, const std::vector<Value>& args) {
  std::string s = std::string(fn) + "(";
  for (size_t k = 0; k < args.size(); ++k) s += (k ? ", " : "") + Show(args[k]);
  return s + ")";
}

void ExpectResults(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Show(Call(c.fn, c.args)), Show(c.expected)) << Describe(c.fn, c.args);
    } catch (const std::exception& e) {
      ADD_FAILURE() << Describe(c.fn, c.args) << " threw: " << e.what();
    }
  }
}

struct ErrorCase {
  const char* fn;
  std::vector<Value> args;
  const char* message;
};

void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    try {
      const Value v = Call(c.fn, c.args);
      ADD_FAILURE() << Describe(c.fn, c.args) << " gave " << Show(v) << ", expected " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << Describe(c.fn, c.args);
    }
  }
}

const double k140709 = EncodeTime(14, 7, 9);

TEST(OracleBuiltinNulls, EmptyTextIsNull) {
  ExpectResults({
      {"NVL", {T(""), T("x")}, T("x")},
      {"NVL", {N(), T("")}, T("")},  // kept, so that NVL(x,'') || y is not null
      {"NVL", {I(0), T("x")}, I(0)},
      {"LPAD", {T(""), I(3), T("x")}, N()},
      {"LPAD", {T("a"), I(3), T("")}, N()},
      {"SUBSTR", {T(""), I(1)}, N()},
      {"UPPER", {T("")}, N()},
      {"LENGTH", {T("")}, N()},
      {"TRIM", {T("")}, N()},
      {"TO_NUMBER", {T("")}, N()},
      {"TO_DATE", {T("")}, N()},
      {"TO_CHAR", {T("")}, N()},
      {"TO_CHAR", {I(5), T("")}, N()},
      {"INSTR", {T(""), T("a")}, N()},
      {"INSTR", {T("abc"), T("")}, N()},
      {"CONCAT", {T(""), T("")}, N()},
      {"CONCAT", {T("a"), N()}, T("a")},
      {"CONCAT", {N(), I(1)}, T("1")},
      {"REPLACE", {T("abc"), T("abc")}, N()},
      {"ROUND", {F(1.5), N()}, N()},
      {"ADD_MONTHS", {N(), I(1)}, N()},
      {"LENGTH", {Value::Blob("")}, N()},  // nor is there an empty RAW
      {"REPLACE", {T("abc"), Value::Blob("")}, T("abc")},
  });
}

TEST(OracleBuiltinNulls, Nvl2AndDecode) {
  ExpectResults({
      {"NVL2", {N(), T("a"), T("b")}, T("b")},
      {"NVL2", {T(""), T("a"), T("b")}, T("b")},
      {"NVL2", {I(0), T("a"), T("b")}, T("a")},
      {"NVL2", {I(0), T(""), T("b")}, N()},

      {"DECODE", {I(1), I(1), T("um"), I(2), T("dois")}, T("um")},
      {"DECODE", {I(2), I(1), T("um"), I(2), T("dois")}, T("dois")},
      {"DECODE", {I(3), I(1), T("um"), I(2), T("dois")}, N()},
      {"DECODE", {I(3), I(1), T("um"), I(2), T("dois"), T("outro")}, T("outro")},
      {"DECODE", {N(), N(), T("nulo"), T("outro")}, T("nulo")},
      {"DECODE", {T(""), N(), T("nulo")}, T("nulo")},
      {"DECODE", {I(1), N(), T("nulo"), T("outro")}, T("outro")},
      {"DECODE", {N(), I(1), T("um"), T("outro")}, T("outro")},
      {"DECODE", {F(0.1 + 0.2), F(0.3), T("igual")}, T("igual")},
      {"DECODE", {F(2.0), I(2), T("dois")}, T("dois")},
      {"DECODE", {T("2"), I(2), T("dois")}, T("dois")},  // compared as numbers
      {"DECODE", {I(1), T("1"), T("um")}, T("um")},      // compared as text
      {"DECODE", {T("A"), T("a"), T("x"), T("y")}, T("y")},
      {"DECODE", {I(2), I(1), T("a"), I(2), T("")}, N()},
      {"DECODE", {I(1), I(1), I(10), I(20)}, I(10)},
  });
}

TEST(OracleBuiltinToChar, NumberPictures) {
  ExpectResults({
      // V: the number times 10^n, rounded as a decimal.
      {"TO_CHAR", {F(12.5), T("0000V00")}, T(" 001250")},
      {"TO_CHAR", {F(12.5), T("FM0000V00")}, T("001250")},
      {"TO_CHAR", {F(-12.5), T("0000V00")}, T("-001250")},
      {"TO_CHAR", {F(-12.5), T("FM0000V00")}, T("-001250")},
      {"TO_CHAR", {F(1.005), T("FM0V00")}, T("101")},
      {"TO_CHAR", {F(0.1 + 0.2), T("FM0V00")}, T("030")},
      {"TO_CHAR", {F(2.675), T("FM0V00")}, T("268")},
      {"TO_CHAR", {F(-0.001), T("FM0V00")}, T("000")},
      {"TO_CHAR", {F(1500.75), T("FM0000000000000V00")}, T("000000000150075")},
      {"TO_CHAR", {I(42), T("FM00000V00")}, T("0004200")},
      {"TO_CHAR", {T("12.5"), T("FM0000V00")}, T("001250")},
      // Too large for the picture.
      {"TO_CHAR", {F(123.45), T("0V00")}, T("####")},
      {"TO_CHAR", {F(123.45), T("FM0V00")}, T("####")},
      {"TO_CHAR", {I(1234), T("999")}, T("####")},
      {"TO_CHAR", {F(9.995), T("9.99")}, T("#####")},
      // Leading zeros, blanks and the sign position.
      {"TO_CHAR", {I(5), T("000")}, T(" 005")},
      {"TO_CHAR", {I(-5), T("000")}, T("-005")},
      {"TO_CHAR", {I(-5), T("999")}, T("  -5")},
      {"TO_CHAR", {I(5), T("9099")}, T("  005")},
      {"TO_CHAR", {I(0), T("999")}, T("   0")},
      {"TO_CHAR", {F(0.5), T("90.99")}, T("  0.50")},
      {"TO_CHAR", {F(-0.5), T("90.99")}, T(" -0.50")},
      {"TO_CHAR", {F(0.5), T("999.99")}, T("    .50")},
      {"TO_CHAR", {I(5), T("FM999")}, T("5")},
      // Decimal and group separators: D and G are the session's , and .
      {"TO_CHAR", {F(1234.5), T("9G999D99")}, T(" 1.234,50")},
      {"TO_CHAR", {F(1234.5), T("9,999.99")}, T(" 1,234.50")},
      {"TO_CHAR", {F(1234.5), T("FM9G999D99")}, T("1.234,5")},
      {"TO_CHAR", {F(-1234.567), T("FM999G990D00")}, T("-1.234,57")},
      {"TO_CHAR", {I(12), T("9G999")}, T("    12")},
      {"TO_CHAR", {I(1), T("FM999.99")}, T("1.")},
      // Explicit sign elements.
      {"TO_CHAR", {I(5), T("S999")}, T("  +5")},
      {"TO_CHAR", {I(-5), T("999S")}, T("  5-")},
      {"TO_CHAR", {I(-5), T("999MI")}, T("  5-")},
      {"TO_CHAR", {I(5), T("999MI")}, T("  5 ")},
      {"TO_CHAR", {I(-5), T("999PR")}, T("  <5>")},
      {"TO_CHAR", {I(5), T("FM999PR")}, T("5")},
      // Integers stay exact beyond 15 digits.
      {"TO_CHAR", {I(12345678901234567), T("FM00000000000000000000")}, T("00012345678901234567")},
      // No picture: plain decimal text.
      {"TO_CHAR", {F(12.5)}, T("12.5")},
      {"TO_CHAR", {F(0.1 + 0.2)}, T("0.3")},
      {"TO_CHAR", {F(12.0)}, T("12")},
      {"TO_CHAR", {I(-42)}, T("-42")},
      {"TO_CHAR", {T("abc")}, T("abc")},
      {"TO_CHAR", {D(2024, 1, 31)}, T("31/01/2024")},
  });
}

TEST(OracleBuiltinToChar, DatePictures) {
  const Value dt = Day(2024, 3, 5, k140709);  // a Tuesday
  ExpectResults({
      {"TO_CHAR", {dt, T("DD/MM/YYYY")}, T("05/03/2024")},
      {"TO_CHAR", {D(2024, 3, 5, k140709), T("DD/MM/YYYY")}, T("05/03/2024")},
      {"TO_CHAR", {dt, T("dd/mm/yyyy hh24:mi:ss")}, T("05/03/2024 14:07:09")},
      {"TO_CHAR", {dt, T("YYYYMMDD")}, T("20240305")},
      {"TO_CHAR", {dt, T("DDMMYY")}, T("050324")},
      {"TO_CHAR", {dt, T("YY.MM.DD")}, T("24.03.05")},
      {"TO_CHAR", {dt, T("HH:MI AM")}, T("02:07 PM")},
      {"TO_CHAR", {dt, T("HH12:MI:SS")}, T("02:07:09")},
      {"TO_CHAR", {dt, T("HH24MISS")}, T("140709")},
      {"TO_CHAR", {dt, T("SSSSS")}, T("50829")},
      {"TO_CHAR", {dt, T("DDD")}, T("065")},
      {"TO_CHAR", {dt, T("fmDD/MM/YYYY")}, T("5/3/2024")},
      {"TO_CHAR", {dt, T("fmDD \"de\" Month \"de\" YYYY")}, T("5 de Março de 2024")},
      {"TO_CHAR", {dt, T("Month")}, T("Março    ")},
      {"TO_CHAR", {dt, T("DD-MON-YYYY")}, T("05-MAR-2024")},
      {"TO_CHAR", {dt, T("Mon/mon")}, T("Mar/mar")},
      {"TO_CHAR", {dt, T("DY Day")}, T("TER Terça-feira  ")},
      {"TO_CHAR", {D(2024, 3, 5), T("HH24:MI")}, T("00:00")},
      {"TO_CHAR", {T("05/03/2024"), T("YYYYMMDD")}, T("20240305")},
  });
}

TEST(OracleBuiltinToDate, ReadsDatePictures) {
  ExpectResults({
      {"TO_DATE", {T("31/01/2024")}, D(2024, 1, 31)},
      {"TO_DATE", {T("31/01/2024 14:07:09")}, D(2024, 1, 31, k140709)},
      {"TO_DATE", {T("20240131"), T("YYYYMMDD")}, D(2024, 1, 31)},
      {"TO_DATE", {T("31-01-2024"), T("DD/MM/YYYY")}, D(2024, 1, 31)},
      {"TO_DATE", {T("5/3/2024"), T("DD/MM/YYYY")}, D(2024, 3, 5)},
      {"TO_DATE", {T("31/01/2024"), T("DD/MM/YYYY HH24:MI:SS")}, D(2024, 1, 31)},
      {"TO_DATE", {T("05 de março de 2024"), T("DD \"de\" MONTH \"de\" YYYY")}, D(2024, 3, 5)},
      {"TO_DATE", {T("05-Mar-2024"), T("DD-MON-YYYY")}, D(2024, 3, 5)},
      {"TO_DATE", {T("05/03/2024 01:30 PM"), T("DD/MM/YYYY HH:MI AM")},
       D(2024, 3, 5, EncodeTime(13, 30, 0))},
      {"TO_DATE", {T("05/03/2024 12:10 AM"), T("DD/MM/YYYY HH:MI AM")},
       D(2024, 3, 5, EncodeTime(0, 10, 0))},
      {"TO_DATE", {T("050324"), T("DDMMRR")}, D(2024, 3, 5)},
      {"TO_DATE", {T("2024065"), T("YYYYDDD")}, D(2024, 3, 5)},
      // Numbers are day numbers, unless too large to be one.
      {"TO_DATE", {I(20240131), T("YYYYMMDD")}, D(2024, 1, 31)},
      {"TO_DATE", {F(45322.5)}, Value::DateTime(45322.5)},
      {"TO_DATE", {I(45322), T("DD/MM/YYYY")}, Value::DateTime(45322)},
      {"TO_DATE", {T("31/01/2024"), N()}, N()},
  });
}

TEST(OracleBuiltinToDate, WritesAndReadsBackTheSameDate) {
  const Value dt = D(2024, 3, 5, k140709);
  for (const char* picture : {"DD/MM/YYYY HH24:MI:SS", "YYYYMMDDHH24MISS", "DD-MON-YYYY HH:MI:SS AM",
                              "fmDD \"de\" Month \"de\" YYYY HH24\"h\"MI:SS", "DD.MM.RRRR SSSSS"}) {
    const Value text = Call("TO_CHAR", {dt, T(picture)});
    EXPECT_EQ(Show(Call("TO_DATE", {text, T(picture)})), Show(dt)) << picture << ": " << Show(text);
  }
}

TEST(OracleBuiltinToNumber, ReadsNumbers) {
  ExpectResults({
      {"TO_NUMBER", {T("12.5")}, F(12.5)},
      {"TO_NUMBER", {T(" -3 ")}, I(-3)},
      {"TO_NUMBER", {T("+0.25")}, F(0.25)},
      {"TO_NUMBER", {T("1e3")}, I(1000)},
      {"TO_NUMBER", {I(7)}, I(7)},
      {"TO_NUMBER", {F(7.0)}, I(7)},
      {"TO_NUMBER", {T("1.234,56"), T("9G999D99")}, F(1234.56)},
      {"TO_NUMBER", {T("-1,234.5"), T("9,999.99")}, F(-1234.5)},
      {"TO_NUMBER", {T("0042"), T("0000")}, I(42)},
  });
}

TEST(OracleBuiltinRoundTrunc, Numbers) {
  ExpectResults({
      {"ROUND", {F(2.675), I(2)}, F(2.68)},
      {"ROUND", {F(1.005), I(2)}, F(1.01)},
      {"ROUND", {F(-2.5)}, I(-3)},
      {"ROUND", {F(2.5)}, I(3)},
      {"ROUND", {F(1234.5), I(-2)}, I(1200)},
      {"ROUND", {I(1250), I(-2)}, I(1300)},
      {"ROUND", {I(-1250), I(-2)}, I(-1300)},
      {"ROUND", {I(1249), I(-2)}, I(1200)},
      {"ROUND", {I(7), I(2)}, I(7)},
      {"ROUND", {T("2.5")}, I(3)},
      {"ROUND", {F(0.1 + 0.2), F(1.9)}, F(0.3)},
      {"TRUNC", {F(-2.7)}, I(-2)},
      {"TRUNC", {F(2.679), I(2)}, F(2.67)},
      {"TRUNC", {I(1299), I(-2)}, I(1200)},
      {"TRUNC", {F(1299.9), I(-2)}, I(1200)},
      {"TRUNC", {F(45322.75)}, I(45322)},
  });
}

TEST(OracleBuiltinRoundTrunc, Dates) {
  const double t = k140709;
  ExpectResults({
      {"TRUNC", {D(2024, 3, 15, t)}, D(2024, 3, 15)},
      {"TRUNC", {Day(2024, 3, 15, t), T("DD")}, D(2024, 3, 15)},
      {"TRUNC", {Day(2024, 3, 15, t), T("MM")}, D(2024, 3, 1)},
      {"TRUNC", {Day(2024, 3, 15, t), T("yyyy")}, D(2024, 1, 1)},
      {"TRUNC", {Day(2024, 3, 15, t), T("Q")}, D(2024, 1, 1)},
      {"TRUNC", {Day(2024, 3, 15, t), T("IW")}, D(2024, 3, 11)},
      {"TRUNC", {Day(2024, 3, 15, t), T("HH24")}, D(2024, 3, 15, EncodeTime(14, 0, 0))},
      {"TRUNC", {T("15/03/2024"), T("MM")}, D(2024, 3, 1)},
      {"ROUND", {Value::DateTime(45322.5)}, Value::DateTime(45323)},
      {"ROUND", {Value::DateTime(45322.49)}, Value::DateTime(45322)},
      {"ROUND", {Day(2024, 1, 16), T("MM")}, D(2024, 2, 1)},
      {"ROUND", {Day(2024, 1, 15, t), T("MM")}, D(2024, 1, 1)},
      {"ROUND", {Day(2024, 12, 20), T("MM")}, D(2025, 1, 1)},
      {"ROUND", {Day(2024, 7, 1), T("YYYY")}, D(2025, 1, 1)},
      {"ROUND", {Day(2024, 6, 30, t), T("YYYY")}, D(2024, 1, 1)},
      {"ROUND", {Day(2024, 3, 15, t), T("DD")}, D(2024, 3, 16)},
  });
}

TEST(OracleBuiltinText, PadSubstrInstr) {
  ExpectResults({
      {"LPAD", {T("123"), I(6), T("0")}, T("000123")},
      {"LPAD", {I(42), I(5), T("0")}, T("00042")},
      {"LPAD", {F(1.5), I(5), T("0")}, T("001.5")},
      {"LPAD", {T("x"), I(5), T("ab")}, T("ababx")},
      {"LPAD", {T("12345"), I(3)}, T("123")},
      {"LPAD", {T("çãõ"), I(2)}, T("çã")},
      {"LPAD", {T("abc"), I(0)}, N()},
      {"LPAD", {T("é"), F(3.9)}, T("  é")},
      {"RPAD", {T("ação"), I(6), T("*")}, T("ação**")},
      {"RPAD", {T("ab"), I(4)}, T("ab  ")},
      {"RPAD", {T("ab"), I(5), T("ção")}, T("abção")},

      {"SUBSTR", {T("ação"), I(2), I(2)}, T("çã")},
      {"SUBSTR", {T("ação"), I(-2)}, T("ão")},
      {"SUBSTR", {T("ação"), I(-3), I(2)}, T("çã")},
      {"SUBSTR", {T("ação"), I(0), I(1)}, T("a")},
      {"SUBSTR", {T("abc"), I(3), I(10)}, T("c")},
      {"SUBSTR", {T("abc"), I(5)}, N()},
      {"SUBSTR", {T("abc"), I(-5)}, N()},
      {"SUBSTR", {T("abc"), I(2), I(0)}, N()},
      {"SUBSTR", {T("abc"), I(2), I(-1)}, N()},
      {"SUBSTR", {T("abc"), F(1.9), I(1)}, T("a")},
      {"SUBSTR", {I(12345), I(2), I(3)}, T("234")},

      {"INSTR", {T("CORPORATE FLOOR"), T("OR")}, I(2)},
      {"INSTR", {T("CORPORATE FLOOR"), T("OR"), I(3), I(2)}, I(14)},
      {"INSTR", {T("CORPORATE FLOOR"), T("OR"), I(-3), I(2)}, I(2)},
      {"INSTR", {T("abcabc"), T("bc"), I(-1)}, I(5)},
      {"INSTR", {T("abcabc"), T("c"), I(-1)}, I(6)},
      {"INSTR", {T("ação ação"), T("ã")}, I(3)},
      {"INSTR", {T("ação ação"), T("ã"), I(-1)}, I(8)},
      {"INSTR", {T("ação ação"), T("o"), I(5)}, I(9)},
      {"INSTR", {T("abc"), T("d")}, I(0)},
      {"INSTR", {T("abc"), T("b"), I(0)}, I(0)},
      {"INSTR", {T("abc"), T("b"), I(9)}, I(0)},
  });
}

TEST(OracleBuiltinText, TrimCaseReplaceLength) {
  ExpectResults({
      {"TRIM", {T("  ab c  ")}, T("ab c")},
      {"TRIM", {T("   ")}, N()},
      {"LTRIM", {T("  ab  ")}, T("ab  ")},
      {"RTRIM", {T("ação  ")}, T("ação")},
      {"LTRIM", {T("xxaxx"), T("x")}, T("axx")},
      {"RTRIM", {T("xxaxx"), T("x")}, T("xxa")},
      {"LTRIM", {T("ããbã"), T("ã")}, T("bã")},
      {"RTRIM", {T("123.000"), T("0.")}, T("123")},
      {"LTRIM", {T("aaa"), T("a")}, N()},
      {"LTRIM", {T("abc"), N()}, N()},

      {"UPPER", {T("ação é útil")}, T("AÇÃO É ÚTIL")},
      {"LOWER", {T("ÁÉÍ ÇÃ")}, T("áéí çã")},

      {"REPLACE", {T("1.234,56"), T(".")}, T("1234,56")},
      {"REPLACE", {T("1.234,56"), T("."), N()}, T("1234,56")},
      {"REPLACE", {T("aaa"), T("a"), T("b")}, T("bbb")},
      {"REPLACE", {T("aa"), T("a"), T("aa")}, T("aaaa")},
      {"REPLACE", {T("abc"), N(), T("x")}, T("abc")},
      {"REPLACE", {N(), T("a"), T("b")}, N()},
      {"REPLACE", {T("São Paulo"), T("ã"), T("a")}, T("Sao Paulo")},

      {"LENGTH", {T("ação")}, I(4)},
      {"LENGTH", {F(12.5)}, I(4)},
      {"LENGTH", {I(-10)}, I(3)},
  });
}

TEST(OracleBuiltinNumbers, ArithmeticAndComparison) {
  ExpectResults({
      {"MOD", {I(10), I(3)}, I(1)},
      {"MOD", {I(-10), I(3)}, I(-1)},
      {"MOD", {I(10), I(-3)}, I(1)},
      {"MOD", {I(10), I(0)}, I(10)},
      {"MOD", {F(5.5), I(2)}, F(1.5)},
      {"MOD", {F(-5.5), I(2)}, F(-1.5)},
      {"MOD", {F(0.3), F(0.1)}, I(0)},
      {"MOD", {F(1.5), I(0)}, F(1.5)},
      {"ABS", {I(-3)}, I(3)},
      {"ABS", {F(-2.5)}, F(2.5)},
      {"ABS", {T("-4")}, I(4)},
      {"SIGN", {F(-0.5)}, I(-1)},
      {"SIGN", {I(0)}, I(0)},
      {"SIGN", {F(3)}, I(1)},
      {"CEIL", {F(2.1)}, I(3)},
      {"CEIL", {F(0.1 * 3 * 10)}, I(3)},  // 3.0000000000000004 as a double
      {"CEIL", {F(-2.1)}, I(-2)},
      {"FLOOR", {F(-2.1)}, I(-3)},
      {"FLOOR", {F(2.9)}, I(2)},
      {"GREATEST", {I(1), F(2.5), I(2)}, F(2.5)},
      {"GREATEST", {I(1), I(3), I(2)}, I(3)},
      {"GREATEST", {T("b"), T("a"), T("c")}, T("c")},
      {"LEAST", {I(3), T("10")}, I(3)},      // numbers: the first argument is one
      {"LEAST", {T("3"), T("10")}, T("10")},  // text
      {"LEAST", {D(2024, 1, 1), Day(2023, 6, 1)}, D(2023, 6, 1)},
      {"GREATEST", {I(1), N()}, N()},
      {"GREATEST", {T("a"), T("")}, N()},
  });
}

TEST(OracleBuiltinDates, MonthArithmetic) {
  ExpectResults({
      {"ADD_MONTHS", {D(2024, 1, 31), I(1)}, D(2024, 2, 29)},
      {"ADD_MONTHS", {Day(2023, 1, 31), I(1)}, D(2023, 2, 28)},
      {"ADD_MONTHS", {D(2024, 1, 30), I(1)}, D(2024, 2, 29)},
      {"ADD_MONTHS", {D(2024, 2, 29), I(1)}, D(2024, 3, 31)},  // last day stays last
      {"ADD_MONTHS", {D(2024, 4, 30), I(-2)}, D(2024, 2, 29)},
      {"ADD_MONTHS", {D(2024, 2, 29), I(12)}, D(2025, 2, 28)},
      {"ADD_MONTHS", {D(2024, 1, 15), I(-1)}, D(2023, 12, 15)},
      {"ADD_MONTHS", {D(2024, 1, 15), I(-25)}, D(2021, 12, 15)},
      {"ADD_MONTHS", {D(2024, 1, 31, 0.5), I(1)}, D(2024, 2, 29, 0.5)},
      {"LAST_DAY", {D(2024, 2, 10)}, D(2024, 2, 29)},
      {"LAST_DAY", {Day(2023, 12, 1, 0.25)}, D(2023, 12, 31, 0.25)},
      {"MONTHS_BETWEEN", {D(2024, 3, 31), D(2024, 2, 29)}, I(1)},
      {"MONTHS_BETWEEN", {D(2024, 3, 15), D(2024, 1, 15)}, I(2)},
      {"MONTHS_BETWEEN", {D(2024, 1, 15), D(2024, 3, 15)}, I(-2)},
      {"MONTHS_BETWEEN", {D(2024, 2, 16), D(2024, 1, 15)}, F(1 + 1.0 / 31)},
  });
}

TEST(OracleBuiltinCharacters, ChrAsciiHexConcat) {
  ExpectResults({
      {"CHR", {I(65)}, T("A")},
      {"CHR", {I(13)}, T("\r")},
      {"CHR", {I(128)}, T("€")},
      {"CHR", {I(231)}, T("ç")},
      {"CHR", {I(256 + 65)}, T("A")},
      {"ASCII", {T("Abc")}, I(65)},
      {"ASCII", {T("ção")}, I(231)},
      {"ASCII", {T("€")}, I(128)},
      {"ASCII", {T("日")}, I(0x65E5)},
      {"HEXTORAW", {T("0A1b")}, Value::Blob("\x0A\x1B")},
      {"HEXTORAW", {T("ABC")}, Value::Blob("\x0A\xBC")},
      {"CONCAT", {T("a"), T("b")}, T("ab")},
      {"CONCAT", {I(1), F(2.5)}, T("12.5")},
  });
}

TEST(OracleBuiltinErrors, OracleMessages) {
  ExpectErrors({
      {"TO_NUMBER", {T("12,5")}, "ORA-01722: invalid number"},
      {"TO_NUMBER", {T("abc")}, "ORA-01722"},
      {"TO_NUMBER", {T("1.234,56"), T("999D99")}, "ORA-01722"},
      {"MOD", {T("x"), I(2)}, "ORA-01722"},
      {"DECODE", {T("abc"), I(1), T("x")}, "ORA-01722"},
      {"TO_CHAR", {I(5), T("99X9")}, "ORA-01481"},
      {"TO_CHAR", {I(5), T("9.9.9")}, "ORA-01481"},
      {"TO_CHAR", {F(1e9), T("DD/MM/YYYY")}, "ORA-01841"},
      {"TO_DATE", {T("32/01/2024")}, "ORA-01847"},
      {"TO_DATE", {T("31/13/2024")}, "ORA-01843: not a valid month"},
      {"TO_DATE", {T("31/02/2024")}, "ORA-01839"},
      {"TO_DATE", {T("ab/01/2024")}, "ORA-01858"},
      {"TO_DATE", {T("31/01/2024 25:00")}, "ORA-01850"},
      {"TO_DATE", {T("31/01/2024"), T("DD/MM")}, "ORA-01830"},
      {"TO_DATE", {T("31/01/2024"), T("DD/XX/YYYY")}, "ORA-01821"},
      {"TO_DATE", {T("05/xyz/2024"), T("DD/MON/YYYY")}, "ORA-01843"},
      {"TO_DATE", {T("05 de mar 2024"), T("DD \"de\" MON \"de\" YYYY")}, "ORA-01861"},
      {"TRUNC", {Day(2024, 3, 15), T("XX")}, "ORA-01899"},
      {"ADD_MONTHS", {D(9999, 12, 1), I(1)}, "ORA-01841"},
      {"INSTR", {T("abc"), T("b"), I(1), I(0)}, "ORA-01428"},
      {"HEXTORAW", {T("XY")}, "ORA-01465"},
      {"ROUND", {F(HUGE_VAL), I(2)}, "ORA-01426"},
      {"TO_CHAR", {F(-HUGE_VAL)}, "ORA-01426"},
  });
}

}  // namespace
}  // namespace cobranca::db
