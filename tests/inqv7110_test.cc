// INQV7110 on both databases: one requisition read for its window, its
// statement, a requisition not on file, a read that fails, and other codes.
#include "inq/inqv7110.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "tests/requisition_fixture.h"

namespace fab {
namespace {

// The text is compared with the journal byte for byte, so the column order, the eight-byte unit
// 'SP01    ' and the space that ends each line inside the literal count. It stops after the equals
// sign: the test adds the quoted number and the join to ENGAITCD.
constexpr const char* kStatement =
    "SELECT AREQC_TIPO,AREQC_COD_ITEM,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AREQC_SITUACAO,"
    "AREQC_URGENTE,AREQC_REV_ITEM,AREQC_DATA_EMISSAO,AREQC_DATA_NECESS,AREQC_QUANTIDADE,"
    "AREQC_OBSERVACAO,AREQC_APLICACAO,AREQC_ORIGEM,AREQC_REQUISITANTE,AREQC_CENTRO_CUSTO,"
    "AREQC_APROVADOR,AREQC_DEPARTAMENTO,AREQC_GRUPO_COMPRA,AREQC_COMPRADOR FROM SUPAREQC,ENGAITCD "
    "WHERE AREQC_EMPRESA = '01' AND AREQC_UNIDADE = 'SP01    ' AND AREQC_NUM_RC = ";

// Each test fills a parameter block with Request, passes it to the program through Call and then
// reads the answers out of that same block. The statement journal shows what was sent to the
// database. Marker values put in beforehand tell a field the program wrote from one it left alone.
class Inqv7110Test : public test::RequisitionTest {
 protected:
  void SetUp() override {
    RequisitionTest::SetUp();
    JournalStatements(true);
    // Drops whatever the base set-up left in the journal, so a test starts from an empty one.
    ClearJournal();
  }
  void TearDown() override { JournalStatements(false); }

  // num_rc must point to at least ten characters, since memcpy takes ten bytes whatever the
  // string's length. The '#' fill runs from tipo_rc up to, but not including, cod_mensagem, so it
  // depends on the requisition fields standing between those two members. Starting the message at
  // "99999" makes a returned "00000" proof that the program set it.
  static Inqv7110Params::Values Request(const char* funcao, const char* num_rc) {
    Inqv7110Params::Values v;
    v.funcao_consulta.Set(funcao);
    std::memcpy(v.num_rc.bytes, num_rc, 10);
    std::memset(static_cast<void*>(&v.tipo_rc), '#',
                reinterpret_cast<char*>(&v.cod_mensagem) - reinterpret_cast<char*>(&v.tipo_rc));
    SetMessage(v.cod_mensagem, "99999");
    v.pgm_proprio.Set("INQP7110");
    return v;
  }

  // The arguments refer to v itself, which is why v is taken by reference and read again after the
  // call.
  void Call(Inqv7110Params::Values& v) {
    FillTrailing(v);
    auto argv = v.Argv();
    inqv7110_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // The requisition fields in the window's order (CAB-RC-1 to CAB-RC-16).
  static std::string Fields(const Inqv7110Params::Values& v) {
    // This order has to agree with the one in which Shown812 and Shown815 are built, or the
    // comparisons fail although the fields are right.
    std::string s;
    for (std::string_view f :
         {v.tipo_rc.View(), v.cod_item.View(), v.unid_medida.View(), v.urgente.View(),
          v.situacao.View(), v.descricao.View(), v.rev_item.View(), v.centro_custo.View(),
          v.data_emissao.View(), v.data_necess.View(), v.cod_aplicacao.View(), v.origem.View(),
          v.requisitante.View(), v.quantidade.View(), v.observacao.View(), v.aprovador.View(),
          v.departamento.View(), v.grupo_compra.View(), v.comprador.View()})
      s += f;
    return s;
  }

  CallSite inqv7110_{"PGMS\\INQ\\INQV7110.DLL"};
};

TEST_P(Inqv7110Test, ReadsTheRequisitionOfTheCompanyAndUnit) {
  // The last two cases give the same result: a number not on file and a blank number both end in
  // "09060" with the fields still '#'. The blank one is not turned away early, because its
  // statement is expected in the journal too.
  const struct {
    const char* num_rc;
    const char* message;
    std::string fields;
  } kCases[] = {
      {"0000000812", "00000", Shown812()},
      {"0000000815", "00000", Shown815()},
      {"0000000999", "09060", std::string(Shown812().size(), '#')},
      {"          ", "09060", std::string(Shown812().size(), '#')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.num_rc);
    // The journal is compared as a whole, so a statement left from the previous case would count
    // as a second one.
    ClearJournal();
    auto v = Request("NUMERO-RC", c.num_rc);
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(Fields(v), c.fields);
    EXPECT_EQ(JournaledStatements(),
              (std::vector<std::string>{std::string(kStatement) + "'" + c.num_rc +
                                        "' AND AITCD_COD_ITEM = AREQC_COD_ITEM"}));
  }
}

// Code "09061" keeps a failed read apart from "09060", a requisition not on file. Number
// 0000000812 is one that reads well in the test above, so the hidden table alone accounts for the
// failure.
TEST_P(Inqv7110Test, AFailedReadIsReportedAndLeavesTheFields) {
  auto v = Request("NUMERO-RC", "0000000812");
  // Taken before the call because the test looks for a rise in the count, not for a fixed number.
  const std::uint64_t reports = ReportCount();
  {
    // Both guards live in the inner block, around the call only, and are gone before the results
    // are checked.
    test::HiddenTable hidden(database(), "SUPAREQC");
    QuietReports quiet;
    Call(v);
  }
  EXPECT_GT(ReportCount(), reports);
  EXPECT_EQ(v.cod_mensagem.View(), "09061");
  EXPECT_EQ(Fields(v), std::string(Shown812().size(), '#'));
}

// Records hold Latin-1, one byte a character: accented texts come back byte
// for byte, at their widths, on both databases.
TEST_P(Inqv7110Test, AccentedTextsComeBackAsTheSameLatin1Bytes) {
  // An octal escape takes at most three digits, so the letter after it is never drawn in. Typed
  // directly in a UTF-8 source, each accented letter would be two bytes. "DEP\323SITO" is 8 bytes
  // here, and Pad brings it to the field's 20.
  const char* observacao = "REPOSI\307\303O DE ESTOQUE M\315NIMO";  // REPOSIÇÃO, MÍNIMO
  const char* aplicacao = "MANUTEN\307\303O";                       // MANUTENÇÃO
  const char* requisitante = "JO\303O NUNES";                       // JOÃO
  const char* departamento = "DEP\323SITO";                         // DEPÓSITO
  const char* comprador = "M\301RCIA LIMA";                         // MÁRCIA
  Requisition("SP01", "0000000830", "01", "MP-3000", "01", "AB", "N", "20261201", "20270115", "1",
              observacao, aplicacao, "MN", requisitante, "4100", "", departamento, "MP", comprador);
  auto v = Request("NUMERO-RC", "0000000830");
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.observacao.View(), test::Pad(observacao, 40));
  EXPECT_EQ(v.cod_aplicacao.View(), test::Pad(aplicacao, 15));
  EXPECT_EQ(v.requisitante.View(), test::Pad(requisitante, 20));
  EXPECT_EQ(v.departamento.View(), test::Pad(departamento, 20));
  EXPECT_EQ(v.comprador.View(), test::Pad(comprador, 20));
}

// The function code must match exactly: lower case and a longer code that begins with NUMERO-RC
// are both passed over. The number is one on file, so a read made by mistake would show in the
// fields as well as in the journal. The message still changes from "99999" to "00000".
TEST_P(Inqv7110Test, OtherCodesDoNothing) {
  for (const char* funcao : {"INICIALIZA", "CARREGA-GRUPO", "numero-rc", "NUMERO-RC-X", ""}) {
    SCOPED_TRACE(funcao);
    ClearJournal();
    auto v = Request(funcao, "0000000812");
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(Fields(v), std::string(Shown812().size(), '#'));
    EXPECT_TRUE(JournaledStatements().empty());
  }
}

FAB_INSTANTIATE_DB_TEST(Inqv7110Test);

}  // namespace
}  // namespace fab
