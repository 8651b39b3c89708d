#include "common/untBiblioteca.h"

#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/IniFile.h"

#include <QProcess>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cstdlib>

namespace {

bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 33 && c.unicode() <= 126;
}

// Do primeiro ao último caractere que satisfaz `keep`; nada é tirado do meio.
template <typename Keep>
QString trimEnds(const QString& s, Keep keep)
{
    qsizetype first = 0;
    qsizetype last = s.size() - 1;
    while (first <= last && !keep(s.at(first)))
        ++first;
    while (last >= first && !keep(s.at(last)))
        --last;
    return s.mid(first, last - first + 1);
}

bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Um campo numérico de um texto de hora ("01" de "01:30"); vazio ou com algo
// que não é dígito lança, como a conversão de texto em inteiro.
int timeField(const QString& hora, qsizetype from)
{
    const QString field = hora.mid(from, 2);
    if (field.isEmpty() || !allDigits(field))
        throw ConversionError(u"'" + field + u"' não é um valor inteiro válido");
    return field.toInt();
}

// Ao menos dois dígitos, como a máscara "00".
QString twoDigits(qint64 n)
{
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, u'0');
    return n < 0 ? u'-' + digits : digits;
}

}  // namespace

QString Alltrim(const QString& Search)
{
    return trimEnds(Search, isPrintableAscii).left(255);
}

QString NameMonth(quint16 Mes, bool Abrev)
{
    static const char16_t* const names[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                            u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                            u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
    if (Mes < 1 || Mes > 12)
        return {};
    const QString name = QString::fromUtf16(names[Mes - 1]);
    return Abrev ? name.left(3) : name;
}

QString Replicate(const QString& Caracter, int Quant)
{
    return Quant > 0 ? Caracter.repeated(Quant) : QString();
}

QString CriaCodigo(const QString& Codigo, int Quant)
{
    return Replicate(QStringLiteral("0"), Quant - int(Codigo.size())) + Alltrim(Codigo);
}

QString BuscaCodigo(const QString& Campo, const QString& Codigo)
{
    const qsizetype at = Codigo.size() == 1 ? Campo.indexOf(Codigo.at(0)) : -1;
    return Alltrim(at < 0 ? Campo : Campo.left(at));
}

double DifDias(const QDateTime& DataVenc, const QDateTime& DataAtual)
{
    return double(DataAtual.msecsTo(DataVenc)) / 86400000.0;
}

int DiaMes(const QDateTime& Data)
{
    return Data.date().day();
}

int MesdoAno(const QDateTime& Data)
{
    return Data.date().month();
}

bool GravaIni(const QString& Caminho, const QString& Secao, const QString& Variavel,
              const QString& Valor)
{
    return IniFile(Caminho).write(Secao, Variavel, Valor);
}

QString LeIni(const QString& Caminho, const QString& Secao, const QString& Variavel)
{
    return IniFile(Caminho).read(Secao, Variavel);
}

QString AlinhaDireita(const QString& s, int n)
{
    if (n <= 0)
        return {};
    return s.size() >= n ? s.left(n) : s.rightJustified(n, u' ');
}

QString AlinhaEsquerda(const QString& s, int n)
{
    if (n <= 0)
        return {};
    return s.size() >= n ? s.left(n) : s.leftJustified(n, u' ');
}

QString AlinhaCentro(const QString& Texto, int Tamanho)
{
    const QString trimmed = trimEnds(Texto, [](QChar c) { return c != u' '; });
    const qsizetype room = Tamanho - trimmed.size();
    const qsizetype front = room > 0 ? room - room / 2 : 0;
    return QString(front, u' ') + trimmed;
}

QDateTime FirstDayOfMonth(const QDateTime& Data, bool lSabDom)
{
    QDate day(Data.date().year(), Data.date().month(), 1);
    if (lSabDom && day.dayOfWeek() >= Qt::Saturday)
        day = day.addDays(8 - day.dayOfWeek());
    return naiveDateTime(day, QTime(0, 0, 1));
}

QDateTime LastDayOfMonth(const QDateTime& Data, bool lSabDom)
{
    QDate day = FirstDayOfMonth(Data).date().addMonths(1).addDays(-1);
    if (lSabDom && day.dayOfWeek() >= Qt::Saturday)
        day = day.addDays(Qt::Friday - day.dayOfWeek());
    return naiveDateTime(day, QTime(23, 59, 59, 1));
}

QString DiadaSemanaExtenso(const QString& Data)
{
    static const char16_t* const names[] = {u"Segunda-feira", u"Terça-feira", u"Quarta-feira",
                                            u"Quinta-feira",  u"Sexta-feira", u"Sabado",
                                            u"Domingo"};
    const QStringList parts = Data.trimmed().split(u'/');
    QDate date;
    if (parts.size() == 3 && allDigits(parts[0]) && allDigits(parts[1]) && allDigits(parts[2])
        && parts[0].size() >= 1 && parts[0].size() <= 2 && parts[1].size() >= 1
        && parts[1].size() <= 2 && parts[2].size() == 4)
        date = QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        throw ConversionError(u"'" + Data + u"' não é uma data válida");
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

void ExecutePrograma(const QString& Nome, const QString& Parametros)
{
    const QString program = Nome.left(1024);
    if (program.isEmpty())
        return;
    QProcess::startDetached(program, QProcess::splitCommand(Parametros.left(1024)));
}

QString FormataNome(const QString& sNome)
{
    QString name = sNome.toLower();
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i == 0 || name.at(i - 1) == u' ')
            name[i] = name.at(i).toUpper();
    }
    static const char16_t* const particles[] = {u" da ", u" de ", u" do ", u" das ", u" dos ",
                                                u" e "};
    for (const char16_t* p : particles) {
        const QString particle = QString::fromUtf16(p);
        // Da esquerda para a direita, sem sobreposição: em "Da Da" só o primeiro vira minúsculo.
        qsizetype from = 0;
        while ((from = name.indexOf(particle, from, Qt::CaseInsensitive)) >= 0) {
            name.replace(from, particle.size(), particle);
            from += particle.size();
        }
    }
    return name;
}

QString TiraZerosEsq(const QString& conteudo)
{
    qsizetype i = 0;
    while (i < conteudo.size() && (conteudo.at(i) == u'0' || conteudo.at(i) == QChar(0)))
        ++i;
    return conteudo.mid(i);
}

int HoraParaMin(const QString& Hora)
{
    return timeField(Hora, 0) * 60 + timeField(Hora, 3);
}

QString MinparaHora(int Minuto)
{
    return twoDigits(Minuto / 60) + u':' + twoDigits(Minuto % 60);
}

QString SomaHoras(const QString& Hora, const QString& HoraSoma)
{
    const int minutes = timeField(Hora, 3) + timeField(HoraSoma, 3);
    const int hours = timeField(Hora, 0) + timeField(HoraSoma, 0) + minutes / 60;
    return twoDigits(hours) + u':' + twoDigits(minutes % 60);
}

QString TempoDecorrido(const QDateTime& aDateStart, const QDateTime& aDateEnd)
{
    const qint64 ms = std::llabs(aDateStart.msecsTo(aDateEnd));
    qint64 seconds = ms / 1000;
    const qint64 rest = ms % 1000;
    if (rest > 500 || (rest == 500 && seconds % 2 == 1))
        ++seconds;
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds % 3600 / 60);
}
