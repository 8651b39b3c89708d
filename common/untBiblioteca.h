#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <type_traits>
#include <utility>

// Rotinas simples compartilhadas pelo programa principal e pelo monitor das
// catracas. Nenhuma guarda estado; datas e horas são de relógio de parede
// (QDateTime marcado como Qt::UTC, ver common/Clock.h). Erros de conversão
// lançam ConversionError (common/ConversionError.h).
// BuscaInc fica na camada de banco; MessageDlg e GetStateK, na de widgets.

// Do primeiro ao último caractere de código 33 a 126 (nada é tirado do meio),
// cortado a 255 caracteres. "José" dá "Jos".
QString Alltrim(const QString& Search);

// pTrue quando pCond, senão pFalse.
template <typename T, typename F>
constexpr auto iif(bool pCond, T&& pTrue, F&& pFalse)
    -> std::common_type_t<std::decay_t<T>, std::decay_t<F>>
{
    using R = std::common_type_t<std::decay_t<T>, std::decay_t<F>>;
    return pCond ? R(std::forward<T>(pTrue)) : R(std::forward<F>(pFalse));
}

// "Janeiro" ... "Dezembro"; com Abrev as três primeiras letras ("Mar"). Fora de 1 a 12: vazio.
QString NameMonth(quint16 Mes, bool Abrev);

// Caracter repetido Quant vezes; vazio para Quant <= 0.
QString Replicate(const QString& Caracter, int Quant);

// Zeros à esquerda até Quant caracteres: Replicate("0", Quant - comprimento de
// Codigo como veio) + Alltrim(Codigo). Um código mais longo não é cortado.
QString CriaCodigo(const QString& Codigo, int Quant);

// Alltrim do que vem antes do primeiro caractere igual a Codigo (um caractere);
// Campo inteiro quando não há. BuscaCodigo("12-Diurno", "-") = "12".
QString BuscaCodigo(const QString& Campo, const QString& Codigo);

// DataVenc - DataAtual, em dias com fração.
double DifDias(const QDateTime& DataVenc, const QDateTime& DataAtual);

int DiaMes(const QDateTime& Data);
int MesdoAno(const QDateTime& Data);

// GravaIni: false quando o arquivo não pôde ser gravado.
bool GravaIni(const QString& Caminho, const QString& Secao, const QString& Variavel,
              const QString& Valor);
// Texto vazio quando o arquivo, a seção ou a chave não existem.
QString LeIni(const QString& Caminho, const QString& Secao, const QString& Variavel);

// Exatamente n colunas: completa com brancos (à esquerda / à direita) ou corta
// nos n primeiros caracteres.
QString AlinhaDireita(const QString& s, int n);
QString AlinhaEsquerda(const QString& s, int n);

// Tira os brancos das pontas e põe à frente metade (arredondada para cima) da
// folga até Tamanho; nada atrás. Texto do tamanho ou maior volta sem brancos e inteiro.
QString AlinhaCentro(const QString& Texto, int Tamanho);

// Dia 1 do mês de Data às 00:00:01.000. Com lSabDom, um sábado ou domingo
// passa para a segunda-feira seguinte.
QDateTime FirstDayOfMonth(const QDateTime& Data, bool lSabDom = false);

// Último dia do mês de Data às 23:59:59.001. Com lSabDom, um sábado ou domingo
// volta para a sexta-feira anterior.
QDateTime LastDayOfMonth(const QDateTime& Data, bool lSabDom = false);

// Dia da semana da data "dd/MM/yyyy" (formato das estações; dia e mês podem
// ter um dígito): "Domingo", "Segunda-feira", ..., "Sabado" (sem acento: o
// cálculo da tarifa usa as três primeiras letras como nome de coluna).
// Texto que não é data: ConversionError.
QString DiadaSemanaExtenso(const QString& Data);

// Inicia o programa Nome com os argumentos de Parametros (separados como numa
// linha de comando, sem passar por shell), sem esperar e sem relatar falha.
// Cada texto é limitado a 1024 caracteres.
void ExecutePrograma(const QString& Nome, const QString& Parametros);

// "JOÃO DA SILVA E SOUZA" -> "João da Silva e Souza".
QString FormataNome(const QString& sNome);

// Tira os "0" (e NUL) do começo; só zeros dá vazio.
QString TiraZerosEsq(const QString& conteudo);

// Caracteres 1-2 × 60 + caracteres 4-5 ("01:30" = 90); o separador não é
// conferido; o que não for dígito lança ConversionError.
int HoraParaMin(const QString& Hora);

// Minuto / 60 e o resto, cada um com ao menos dois dígitos: 25 -> "00:25",
// 1500 -> "25:00" (não volta a zero às 24 h).
QString MinparaHora(int Minuto);

// "23:50" + "00:20" = "24:10".
QString SomaHoras(const QString& Hora, const QString& HoraSoma);

// |aDateEnd - aDateStart| arredondado ao segundo (metade para o par), em horas
// e minutos: "00:05", "27:30", "123:04".
QString TempoDecorrido(const QDateTime& aDateStart, const QDateTime& aDateEnd);
