/*
 * Turns an error value into the Portuguese text and the JSON object a person is answered with. One
 * constant table ties each value to its JSON type and its text. TextOf finds the row and fills the
 * "{}" places from the caller's parts, and ErrorJson puts that text beside the row's type. Nothing
 * here changes after compilation, so calls share no mutable state and may come in any order.
 */
#include "serve/error_texts.h"

namespace fab::serve {
namespace {

// One row of the table. The pointers refer to string literals, which last as long as the program,
// so rows can be handed out by reference.
struct Entry {
  ErrorText error;
  // Goes out unchanged as the JSON "type": "busy" for a session still at work, "dead" for one that
  // is over, "error" for the rest.
  const char* type;
  // Places marked "{}" are filled from left to right, so rewording a text must keep them in the
  // order in which callers pass their parts. For kModuleNotLoaded that is the module, then the
  // program.
  const char* text;
};

// Rows are found by value, not by position, so their order is free, except that the first also
// serves as the fallback in EntryOf. A new ErrorText needs a row here: the compiler does not
// notice a missing one, and its error would go out with the first row's text. If a value had two
// rows, the earlier would win.
constexpr Entry kTexts[] = {
    {ErrorText::kRequestTooLarge, "error", "Pedido grande demais."},
    {ErrorText::kHeaderTooLarge, "error", "Cabeçalho grande demais."},
    {ErrorText::kBadHttp, "error", "Pedido HTTP inválido."},
    {ErrorText::kUnknownHost, "error", "Endereço do servidor não reconhecido."},
    {ErrorText::kNoSession, "error", "Sessão inexistente ou expirada. Entre de novo."},
    {ErrorText::kNoCsrf, "error", "Pedido recusado: falta o código de segurança da sessão."},
    {ErrorText::kServerBusy, "error", "O servidor está ocupado; tente de novo em instantes."},
    {ErrorText::kBadLogin, "error", "Pedido de entrada inválido."},
    {ErrorText::kLoggedIn, "error", "Já há uma sessão aberta; saia dela primeiro."},
    {ErrorText::kLoginUnderWay, "error", "Já há uma entrada em andamento nesta sessão; aguarde."},
    {ErrorText::kInvalidLogin, "error", "Usuário ou senha inválidos."},
    {ErrorText::kTooManyTries, "error",
     "Muitas tentativas de entrada; espere alguns segundos e tente de novo."},
    {ErrorText::kUsersUnreadable, "error",
     "Não foi possível ler os usuários; tente de novo em instantes."},
    {ErrorText::kProgramsUnreadable, "error",
     "Não foi possível ler os programas; tente de novo em instantes."},
    {ErrorText::kSessionLimit, "error",
     "O servidor atingiu o limite de sessões abertas; tente mais tarde."},
    {ErrorText::kUserSessionLimit, "error",
     "Este usuário já tem o máximo de sessões abertas; saia de uma delas primeiro."},
    {ErrorText::kWorkerNotStarted, "error", "Não foi possível iniciar a sessão de trabalho."},
    {ErrorText::kTooDeep, "error", "Pedido inválido: JSON aninhado demais."},
    {ErrorText::kLoginFirst, "error", "Entre primeiro."},
    {ErrorText::kNotAnObject, "error", "O pedido não é um objeto JSON."},
    {ErrorText::kProgram, "error", "Programa inválido."},
    {ErrorText::kOptionOrKey, "error", "Opção ou chave inválida: devem ser textos."},
    {ErrorText::kAnswerFields, "error", "Resposta inválida: campos devem ser textos."},
    {ErrorText::kPlanningFields, "error",
     "Pedido inválido: os valores devem ser textos e as opções, verdadeiro ou falso."},
    {ErrorText::kPlanningLevel, "error",
     "Reprogramação e geração de ordens exigem nível 5 ou superior."},
    {ErrorText::kSessionEnded, "error", "Sessão encerrada. Entre de novo."},
    {ErrorText::kBusy, "busy", "A sessão ainda atende o pedido anterior; espere a resposta dele."},
    {ErrorText::kDead, "dead", "A sessão terminou: o processo de trabalho parou. Entre de novo."},
    {ErrorText::kConnectionLost, "dead",
     "A conexão com o banco de dados foi perdida. Entre de novo."},
    {ErrorText::kNotInTaskRegister, "error", "O programa {} não está no cadastro de tarefas."},
    {ErrorText::kModuleNotLoaded, "error", "Não foi possível carregar o módulo {} de {}."},
    {ErrorText::kFieldsNotObject, "error", "fields: não é um objeto de nomes de campos e textos"},
    {ErrorText::kNoSuchField, "error", "a janela não tem este campo"},
    {ErrorText::kTableField, "error", "uma tabela não é preenchida pela tela"},
    {ErrorText::kSetByAnswer, "error", "preenchido pela ação, pelo evento e pelo fechamento"},
    {ErrorText::kNotText, "error", "não é um texto"},
    {ErrorText::kNotLatin1, "error", "um caractere que o Latin-1 não tem, no byte {}"},
    {ErrorText::kNotUtf8, "error", "bytes que não são UTF-8, no byte {}"},
    {ErrorText::kControlCharacter, "error", "um caractere de controle na posição {}"},
    {ErrorText::kTooManyCharacters, "error", "{} caracteres onde cabem no máximo {}"},
    {ErrorText::kDigitsOnly, "error", "só algarismos"},
    {ErrorText::kSignAndDigitsOnly, "error", "só um sinal e algarismos"},
    {ErrorText::kTooManyDigits, "error", "{} algarismos onde cabem no máximo {}"},
    {ErrorText::kBinaryField, "error", "um campo binário não é preenchido pela tela"},
    {ErrorText::kOnlyShown, "error", "a janela só o mostra"},
    {ErrorText::kRequired, "error", "campo obrigatório"},
    {ErrorText::kDateForm, "error", "use o formato DD/MM/AAAA"},
    {ErrorText::kNoSuchDate, "error", "esta data não existe"},
    {ErrorText::kNumberForm, "error", "use só algarismos e a vírgula decimal"},
    {ErrorText::kThousandsPoint, "error",
     "use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)"},
    {ErrorText::kDecimals, "error", "no máximo {} casas decimais"},
    {ErrorText::kWholeDigits, "error", "no máximo {} algarismos inteiros"},
    {ErrorText::kQuantityZero, "error", "informe uma quantidade maior que zero"},
    {ErrorText::kCalendarOrder, "error", "a data final vem antes da inicial"},
    {ErrorText::kCalendarTooLong, "error", "no máximo três anos entre as datas"},
    {ErrorText::kWindowOpen, "error",
     "Há uma janela aberta nesta sessão: feche-a antes de reprogramar ou gerar ordens."},
    {ErrorText::kNoPreview, "error", "Não há simulação para aplicar: simule primeiro."},
    {ErrorText::kPreviewChanged, "error",
     "Os dados mudaram desde a simulação: nada foi gravado. Confira a nova simulação e aplique "
     "de novo."},
    {ErrorText::kRescheduleFailed, "error", "Não foi possível reprogramar: {}"},
    {ErrorText::kGenerateFailed, "error", "Não foi possível gerar as ordens: {}"},
    {ErrorText::kCalendarFailed, "error", "Não foi possível ler o calendário: {}"},
};

const Entry& EntryOf(ErrorText error) {
  for (const Entry& entry : kTexts)
    if (entry.error == error) return entry;
  // Gives the function a result on every path, so callers need no check for a missing row.
  return kTexts[0];  // not reached: every value has its line
}

}  // namespace

// The number of parts is not checked against the text. kTooManyCharacters with the parts "25" and
// "20" gives "25 caracteres onde cabem no máximo 20"; with "25" alone, the second "{}" would stay
// in the answer.
std::string TextOf(ErrorText error, std::initializer_list<std::string_view> parts) {
  std::string text = EntryOf(error).text;
  std::size_t at = 0;
  for (std::string_view part : parts) {
    at = text.find("{}", at);
    // More parts than places: the surplus is dropped and the text stands as filled so far.
    if (at == std::string::npos) break;
    text.replace(at, 2, part);
    // The search goes on behind the inserted part, so a "{}" inside a part is kept as plain text.
    // With "a{}b" and "X", kModuleNotLoaded names the module a{}b and the program X; searching
    // from the start again would put X inside the module's name.
    at += part.size();
  }
  return text;
}

nlohmann::json ErrorJson(ErrorText error, std::initializer_list<std::string_view> parts) {
  // The library reads a braced list of pairs that begin with strings as an object, not as an
  // array. The row is looked up twice, here for the type and in TextOf for the text.
  return nlohmann::json{{"type", EntryOf(error).type}, {"text", TextOf(error, parts)}};
}

}  // namespace fab::serve
