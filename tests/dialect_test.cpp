// The Oracle statements the library writes must run on the stand-in as on Oracle.
#include <gtest/gtest.h>

#include <cmath>

#include "db/error.h"
#include "db/query.h"
#include "support/error_message.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca {
namespace {

using db::Query;
using db::Value;

class DialectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_.OpenSession(conn_);
    conn_.ExecuteScript(
        "CREATE TABLE KORAX_FIN.TESTE ( ID NUMBER(4) NOT NULL, NOME VARCHAR2(30), VALOR NUMBER(15,2), "
        "DATA DATE, GRANDE NUMBER(12) );"
        "INSERT INTO KORAX_FIN.TESTE (ID, NOME, VALOR, DATA, GRANDE) "
        "VALUES (1, 'um', 10, TO_DATE('15/12/2026','DD/MM/YYYY'), 123456789012);"
        "INSERT INTO KORAX_FIN.TESTE (ID, NOME, VALOR) VALUES (2, 'dois', 0.1);"
        "INSERT INTO KORAX_FIN.TESTE (ID, NOME, VALOR) VALUES (3, 'três', 0.2);");
  }

  // The first column of the first row, as text the way SQL would print it.
  std::string One(const std::string& sql) {
    Query q(conn_, sql);
    q.Open();
    EXPECT_FALSE(q.Eof()) << sql;
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).value().AsString();
  }

  // The message running the statement raises.
  std::string ErrorOf(const std::string& sql) {
    Query q(conn_, sql);
    return testing::Message([&] { q.ExecSQL(); });
  }

  testing::TestDatabase database_;
  db::Connection conn_;
};

TEST_F(DialectTest, ExpressionsGiveOracleResults) {
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT 7/2 FROM DUAL", "3.5"},                                      // exact division
      {"SELECT 1 + 6/4*2 FROM DUAL", "4"},                                  // precedence kept
      {"SELECT NVL(NULL, 'x') FROM DUAL", "x"},
      {"SELECT 'a' || NVL(NULL, '') || 'b' FROM DUAL", "ab"},
      {"SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') FROM DUAL", "dois"},
      {"SELECT ROUND(1.005, 2) FROM DUAL", "1.01"},                         // decimal, not binary
      {"SELECT TO_CHAR(SUM(VALOR), 'FM0V00') FROM KORAX_FIN.TESTE WHERE ID > 1", "030"},
      {"SELECT TO_CHAR(VALOR, '00000000000V00') FROM KORAX_FIN.TESTE WHERE ID = 1", " 0000000001000"},
      {"SELECT TO_CHAR(DATA, 'DDMMYY') FROM KORAX_FIN.TESTE WHERE ID = 1", "151226"},
      {"SELECT TO_CHAR(TRUNC(DATA) + 1, 'DD/MM/YYYY') FROM KORAX_FIN.TESTE WHERE ID = 1", "16/12/2026"},
      {"SELECT LPAD('7', 3, '0') || RPAD('ab', 4) || '|' FROM DUAL", "007ab  |"},
      {"SELECT SUBSTR('ação', 2, 2) FROM DUAL", "çã"},
      {"SELECT INSTR('a-b-c', '-', 1, 2) FROM DUAL", "4"},
      {"SELECT UPPER('ação') FROM DUAL", "AÇÃO"},
      {"SELECT KORAX.SO_NUMERO('12.345-6/7') FROM DUAL", "1234567"},
      {"SELECT KORAX.SO_INSCRICAO('12.abc.345/01de-35') FROM DUAL", "12ABC34501DE35"},
      {"SELECT korax.pkg_korax.get_empresa FROM dual", "1"},
      {"SELECT COUNT(1) OVER () FROM KORAX_FIN.TESTE", "3"},
      {"SELECT ID FROM KORAX_FIN.TESTE MINUS SELECT ID FROM KORAX_FIN.TESTE WHERE ID < 3", "3"},
      {"SELECT 'SYSDATE :X -- not code' FROM DUAL", "SYSDATE :X -- not code"},
      {"SELECT /*PRG# 7572*/ NOME FROM KORAX_FIN.TESTE T WHERE T.ID = 2", "dois"},
      {"SELECT USER FROM DUAL", "TESTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(One(c.sql), c.expected);
  }
}

TEST_F(DialectTest, SysdateIsTheServerClockInWholeSeconds) {
  double now = text::Now();
  Query q(conn_, "SELECT SYSDATE FROM DUAL");
  q.Open();
  EXPECT_EQ(q.Fields(0).name(), "SYSDATE");
  double d = q.Fields(0).AsDateTime();
  EXPECT_NEAR(d, now, 5.0 / 86400);
  EXPECT_NEAR(d * 86400, std::round(d * 86400), 1e-3);
}

TEST_F(DialectTest, SequencesCountPerNameAndUnknownOnesFail) {
  conn_.ExecuteScript("CREATE SEQUENCE KORAX_FIN.SQ_TESTE START WITH 10;");
  EXPECT_EQ(One("SELECT KORAX_FIN.SQ_TESTE.NEXTVAL FROM DUAL"), "10");
  EXPECT_EQ(One("select korax_fin.sq_teste.nextval from dual"), "11");
  EXPECT_EQ(One("SELECT KORAX_FIN.SQ_TESTE.CURRVAL FROM DUAL"), "11");
  EXPECT_THROW(One("SELECT KORAX_FIN.SQ_NADA.NEXTVAL FROM DUAL"), db::DatabaseError);
}

TEST_F(DialectTest, AnonymousBlockRunsCallsDmlAndCommit) {
  Query q(conn_,
          "BEGIN\n  KORAX.PKG_KORAX.SET_EMPRESA(:empresa);\n"
          "  DELETE KORAX_FIN.TESTE WHERE ID = :ID;\n"
          "  UPDATE KORAX_FIN.TESTE SET NOME = 'x' || :NOME WHERE ID = 1;\n  COMMIT;\nEND;");
  q.ParamByName("EMPRESA").SetFloat(7);
  q.ParamByName("id").SetInteger(2);
  q.ParamByName("Nome").SetText("y");
  q.ExecSQL();
  EXPECT_EQ(One("SELECT KORAX.PKG_KORAX.GET_EMPRESA FROM DUAL"), "7");
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORAX_FIN.TESTE"), "2");
  EXPECT_EQ(One("SELECT NOME FROM KORAX_FIN.TESTE WHERE ID = 1"), "xy");
}

TEST_F(DialectTest, WhatTheStandInCannotRunIsAnErrorNotACrash) {
  const char* bad[] = {
      "BEGIN KORAX.NAO_EXISTE(1); END;",
      "BEGIN IF 1 = 1 THEN NULL; END IF; END;",
      "DECLARE X NUMBER; BEGIN NULL; END;",
      "BEGIN NULL;",
      "SELECT 'unterminated FROM DUAL",
      "SELECT * FROM KORAX_FIN.NAO_EXISTE",
      "",
  };
  for (const char* sql : bad) {
    SCOPED_TRACE(sql);
    Query q(conn_, sql);
    EXPECT_THROW(q.ExecSQL(), db::DatabaseError);
  }
}

TEST_F(DialectTest, TableFunctionsAnswerAsRows) {
  db::MutableHostRoutines().Add({"KORAX.PKG_TESTE.PARES", 1, 1, nullptr,
                                 [](db::Connection&, std::span<const Value> a) {
                                   std::vector<db::Row> rows;
                                   for (int64_t i = 1; i <= a[0].AsInteger(); ++i)
                                     rows.push_back({Value::Integer(i), Value::Integer(2 * i)});
                                   return rows;
                                 },
                                 {"N", "DOBRO"}});
  db::Connection conn;
  database_.OpenSession(conn);
  Query q(conn, "SELECT N, DOBRO FROM TABLE(KORAX.PKG_TESTE.PARES(:QTD)) ORDER BY N DESC");
  q.ParamByName("QTD").SetInteger(3);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 3u);
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("DOBRO").AsInteger(), 6);
}

TEST_F(DialectTest, ColumnsAreTypedByTheirDeclaration) {
  Query q(conn_, "SELECT ID, NOME, VALOR, DATA, GRANDE, ID FROM KORAX_FIN.TESTE WHERE ID = 1");
  q.Open();
  EXPECT_EQ(q.FieldByName("ID").value().type(), db::DataType::Integer);
  EXPECT_EQ(q.FieldByName("NOME").value().type(), db::DataType::Text);
  EXPECT_EQ(q.FieldByName("VALOR").value().type(), db::DataType::Float);  // 10 stored as whole
  EXPECT_EQ(q.FieldByName("DATA").value().type(), db::DataType::DateTime);
  EXPECT_EQ(q.FieldByName("GRANDE").AsInteger(), 123456789012);
  EXPECT_EQ(q.Fields(5).name(), "ID_1");  // a repeated name gets a suffix
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "15/12/2026");
  EXPECT_EQ(q.FieldByName("valor").AsString(), "10");
}

TEST_F(DialectTest, EmptyTextIsNull) {
  Query ins(conn_, "INSERT INTO KORAX_FIN.TESTE (ID, NOME) VALUES (9, :NOME)");
  ins.ParamByName("NOME").SetText("");
  ins.ExecSQL();
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORAX_FIN.TESTE WHERE NOME IS NULL AND ID = 9"), "1");
  EXPECT_EQ(One("SELECT NVL(TRIM('   '), 'vazio') FROM DUAL"), "vazio");
}

TEST_F(DialectTest, InspectTellsWhetherAStatementWritesWithoutRunningIt) {
  conn_.ExecuteScript("CREATE SEQUENCE KORAX_FIN.SQ_TESTE START WITH 10;");
  struct Case {
    const char* sql;
    bool returns_rows;
    bool changes_data;
  } cases[] = {
      {"SELECT ID FROM KORAX_FIN.TESTE", true, false},
      {"WITH X AS (SELECT 1 FROM DUAL) SELECT * FROM X", true, false},
      {"SELECT KORAX.PKG_KORAX.GET_EMPRESA FROM DUAL", true, false},
      {"SELECT KORAX_FIN.SQ_TESTE.CURRVAL FROM DUAL", true, false},
      {"WITH X AS (SELECT 1 A FROM DUAL) DELETE FROM KORAX_FIN.TESTE WHERE ID IN (SELECT A FROM X) RETURNING ID",
       true, true},
      {"WITH X AS (SELECT 1 A FROM DUAL) UPDATE KORAX_FIN.TESTE SET NOME = 'x' RETURNING ID", true, true},
      {"WITH X AS (SELECT 9 A FROM DUAL) INSERT INTO KORAX_FIN.TESTE (ID) SELECT A FROM X RETURNING ID", true, true},
      {"UPDATE KORAX_FIN.TESTE SET NOME = 'x'", false, true},
      {"SELECT KORAX_FIN.SQ_TESTE.NEXTVAL FROM DUAL", true, true},
      {"SELECT ora_nextval('KORAX_FIN.SQ_TESTE') FROM DUAL", true, true},  // the stand-in's own name
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ID = KORAX.PKG_KORAX.SET_EMPRESA(2)", true, true},
      {"BEGIN KORAX.PKG_KORAX.GET_EMPRESA; END;", false, false},
      {"BEGIN KORAX.PKG_KORAX.SET_EMPRESA(2); END;", false, true},
      {"BEGIN KORAX.SET_NLS_PARAMETERS; END;", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(conn_, c.sql);
    db::StatementInfo info = q.Inspect();
    EXPECT_EQ(info.returns_rows, c.returns_rows);
    EXPECT_EQ(info.changes_data, c.changes_data);
  }
  // nothing ran
  EXPECT_EQ(One("SELECT COUNT(*) || '/' || MAX(NOME) FROM KORAX_FIN.TESTE"), "3/um");
  EXPECT_EQ(One("SELECT KORAX.PKG_KORAX.GET_EMPRESA FROM DUAL"), "1");
  EXPECT_EQ(One("SELECT KORAX_FIN.SQ_TESTE.NEXTVAL FROM DUAL"), "10");
}

TEST_F(DialectTest, OneCallRunsOneStatementOrOneBlock) {
  const char* several[] = {
      "SELECT 1 FROM DUAL; DELETE FROM KORAX_FIN.TESTE",
      "DELETE FROM KORAX_FIN.TESTE WHERE ID = 1; DELETE FROM KORAX_FIN.TESTE",
      "BEGIN DELETE FROM KORAX_FIN.TESTE WHERE ID = 1; END; DELETE FROM KORAX_FIN.TESTE",
  };
  for (const char* sql : several) EXPECT_NE(ErrorOf(sql).find("more than one statement"), std::string::npos) << sql;
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORAX_FIN.TESTE"), "3");
  EXPECT_EQ(One("SELECT 1 FROM DUAL;"), "1");  // a closing semicolon is no second statement
}

TEST_F(DialectTest, RownumInWhereLimitsTheRowsAsOnOracle) {
  struct Case {
    const char* sql;
    const char* ids;  // the first column of every row, in order
  } cases[] = {
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= 2 ORDER BY ID", "1,2"},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM < 2", "1"},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM = 1", "1"},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM = 0", ""},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM < 1", ""},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ID > 1 AND ROWNUM <= 1", "2"},
      {"SELECT ID FROM KORAX_FIN.TESTE T WHERE ROWNUM <= 1 AND T.ID > 1", "2"},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ID BETWEEN 2 AND 3 AND ROWNUM <= 5 AND NOME IS NOT NULL", "2,3"},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= 10 AND ROWNUM < 3", "1,2"},
      {"SELECT ROWNUM, ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= 2", "1,2"},
      {"SELECT * FROM (SELECT ID FROM KORAX_FIN.TESTE ORDER BY ID DESC) WHERE ROWNUM <= 2", "3,2"},
      {"SELECT COUNT(*) FROM (SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= 2)", "2"},
      {"SELECT ID FROM KORAX_FIN.TESTE WHERE ID IN (SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM = 1)", "1"},
      {"select id from korax_fin.teste where rownum <= 1 -- first\n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(conn_, c.sql);
    q.Open();
    std::string ids;
    for (; !q.Eof(); q.Next()) ids += (ids.empty() ? "" : ",") + q.Fields(0).value().AsString();
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(DialectTest, RownumInWhereOutsideTheLimitingFormsIsRefused) {
  const char* refused[] = {
      "SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM > 1",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM = 2",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= :N",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE 2 >= ROWNUM",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE ID = 3 OR ROWNUM <= 1",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE (ROWNUM <= 1 AND ID > 0)",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE NOT ROWNUM > 1",
      "SELECT COUNT(*) FROM KORAX_FIN.TESTE WHERE ROWNUM <= 1",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE ID = (SELECT MAX(ID) FROM KORAX_FIN.TESTE WHERE ROWNUM = 1)",
      "SELECT NOME FROM KORAX_FIN.TESTE WHERE ROWNUM <= 1 GROUP BY NOME",
      "SELECT ROWNUM, ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= 2 ORDER BY ID DESC",
      "SELECT ID FROM KORAX_FIN.TESTE WHERE ROWNUM <= 1 UNION SELECT 9 FROM DUAL",
      "DELETE FROM KORAX_FIN.TESTE WHERE ROWNUM <= 1",
  };
  for (const char* sql : refused) {
    std::string message = ErrorOf(sql);
    EXPECT_NE(message.find("ROWNUM"), std::string::npos) << sql << ": " << message;
  }
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORAX_FIN.TESTE"), "3");
}

TEST_F(DialectTest, ToCharOfANumberWritesTheSessionsDecimalCharacter) {
  struct Case {
    const char* sql;
    const char* session;  // after SET_NLS_PARAMETERS, as the library connects
    const char* plain;    // Oracle's defaults
  } cases[] = {
      {"SELECT TO_CHAR(1234.5) FROM DUAL", "1234,5", "1234.5"},
      {"SELECT TO_CHAR(-0.25) FROM DUAL", "-0,25", "-0.25"},
      {"SELECT TO_CHAR(1234) FROM DUAL", "1234", "1234"},
      {"SELECT TO_CHAR(VALOR) FROM KORAX_FIN.TESTE WHERE ID = 2", "0,1", "0.1"},
      {"SELECT TO_CHAR('1.5') FROM DUAL", "1.5", "1.5"},  // text stays as it is
      {"SELECT TO_CHAR(1234.5, 'FM9G999D00') FROM DUAL", "1.234,50", "1.234,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(One(c.sql), c.session);
    Query q(database_.owner(), c.sql);
    q.Open();
    EXPECT_EQ(q.Fields(0).value().AsString(), c.plain);
  }
}

TEST_F(DialectTest, SetRoleChecksThePasswordAndNeverEchoesIt) {
  Query good(conn_, std::string("SET ROLE KORAX_USER IDENTIFIED BY ") + testing::TestDatabase::kRolePassword);
  EXPECT_NO_THROW(good.ExecSQL());
  Query bad(conn_, "SET ROLE KORAX_USER IDENTIFIED BY 9WRONGSECRET");
  try {
    bad.ExecSQL();
    FAIL() << "a wrong role password was accepted";
  } catch (const db::DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).find("WRONGSECRET"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace cobranca
