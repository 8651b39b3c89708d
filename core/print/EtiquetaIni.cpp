#include "core/print/EtiquetaIni.h"

#include "common/IniFile.h"
#include "core/untDados.h"

using namespace Qt::Literals::StringLiterals;
using print::LabelField;
using print::LabelSection;

namespace {

const QString kImpressora = u"IMPRESSORA"_s;
const QString kConfiguracao = u"CONFIGURACAO"_s;

int intOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Índice de uma lista de `count` itens; o que não é inteiro ou cai fora dela dá 0.
template <class Enum>
Enum indexOf(const QString& text, int count)
{
    const int v = intOr(text, 0);
    return Enum(v >= 0 && v < count ? v : 0);
}

} // namespace

EtiquetaIni::EtiquetaIni(QString path) : m_path(std::move(path)) {}

EtiquetaIni EtiquetaIni::of(const TDados& dados)
{
    return EtiquetaIni(dados.programDir() + u"/Etiqueta.ini"_s);
}

template <class S>
S EtiquetaIni::readKeys(const QString& section, std::span<const Key<S>> keys) const
{
    const IniFile ini(m_path);
    S s;
    for (const Key<S>& k : keys)
        s.*(k.field) = ini.read(section, k.name);
    return s;
}

template <class S>
bool EtiquetaIni::writeKeys(const QString& section, std::span<const Key<S>> keys, const S& s)
{
    IniFile::Entries entries;
    for (const Key<S>& k : keys)
        entries.append({k.name.toString(), s.*(k.field)});
    IniFile ini(m_path);
    const bool ok = ini.write(section, entries);
    m_error = ok ? QString() : ini.errorString();
    return ok;
}

// Chaves de cada seção, na ordem em que a tela de configurações e o editor as gravam.
const EtiquetaIni::Key<EtiquetaIni::Receipt> EtiquetaIni::kReceiptKeys[] = {
    {u"imp_cupom", &Receipt::imp_cupom},
    {u"avanco_cupom", &Receipt::avanco_cupom},
    {u"imp_modelo_cupom", &Receipt::imp_modelo_cupom},
};

const EtiquetaIni::Key<EtiquetaIni::Label> EtiquetaIni::kLabelKeys[] = {
    {u"porta", &Label::porta},
    {u"temperatura", &Label::temperatura},
    {u"margem", &Label::margem},
    {u"avanco", &Label::avanco},
    {u"paginacodigo", &Label::paginacodigo},
    {u"memoria", &Label::memoria},
    {u"modelo", &Label::modelo},
    {u"dpi", &Label::dpi},
    {u"backfeed", &Label::backfeed},
    {u"origem", &Label::origem},
    {u"velocidade", &Label::velocidade},
    {u"mensagem1", &Label::mensagem1},
    {u"mensagem2", &Label::mensagem2},
};

const EtiquetaIni::Key<LabelSection> EtiquetaIni::kSectionKeys[] = {
    {u"fonte", &LabelSection::fonte},
    {u"reverso", &LabelSection::reverso},
    {u"horizontal", &LabelSection::horizontal},
    {u"vertical", &LabelSection::vertical},
    {u"multiplicadorH", &LabelSection::multiplicadorH},
    {u"multiplicadorV", &LabelSection::multiplicadorV},
    {u"alturabarra", &LabelSection::alturabarra},
    {u"imagem", &LabelSection::imagem},
};

EtiquetaIni::Receipt EtiquetaIni::receipt() const
{
    return readKeys<Receipt>(kImpressora, kReceiptKeys);
}

bool EtiquetaIni::writeReceipt(const Receipt& keys)
{
    return writeKeys<Receipt>(kImpressora, kReceiptKeys, keys);
}

EtiquetaIni::Label EtiquetaIni::label() const
{
    return readKeys<Label>(kConfiguracao, kLabelKeys);
}

bool EtiquetaIni::writeLabel(const Label& keys)
{
    return writeKeys<Label>(kConfiguracao, kLabelKeys, keys);
}

LabelSection EtiquetaIni::section(LabelField field) const
{
    return readKeys<LabelSection>(print::labelSectionName(field), kSectionKeys);
}

print::LabelLayout EtiquetaIni::layout() const
{
    print::LabelLayout layout;
    for (int i = 0; i < print::kLabelFieldCount; ++i)
        layout.sections[size_t(i)] = section(LabelField(i));
    return layout;
}

bool EtiquetaIni::writeSection(LabelField field, const LabelSection& s)
{
    return writeKeys<LabelSection>(print::labelSectionName(field), kSectionKeys, s);
}

print::ReceiptPrinterSettings EtiquetaIni::toReceiptSettings(const Receipt& k, int linhasAtuais)
{
    print::ReceiptPrinterSettings s;
    s.porta = k.imp_cupom;
    s.modelo = intOr(k.imp_modelo_cupom, 0);
    s.cortaPapel = true;
    s.linhasEntre = k.avanco_cupom.isEmpty() ? linhasAtuais : intOr(k.avanco_cupom, 2);
    return s;
}

print::LabelSettings EtiquetaIni::toLabelSettings(const Label& k, const QString& copias)
{
    using namespace print;
    LabelSettings s;
    s.porta = k.porta;
    s.modelo = indexOf<LabelModel>(k.modelo, 5);
    s.temperatura = intOr(k.temperatura, 10);
    s.velocidade = intOr(k.velocidade, -1);
    s.dpi = indexOf<LabelDpi>(k.dpi, 3);
    s.backfeed = indexOf<LabelBackFeed>(k.backfeed, 3);
    s.origem = indexOf<LabelOrigin>(k.origem, 3);
    s.paginacodigo = indexOf<LabelCodePage>(k.paginacodigo, 7);
    s.margem = intOr(k.margem, 0);
    s.avanco = intOr(k.avanco, 0);
    s.memoria = k.memoria == u"S";
    s.copias = intOr(copias, 1);
    return s;
}

namespace {

QString defaultLayoutFile(print::LabelModel model)
{
    switch (model) {
    case print::LabelModel::etqZPLII: return u":/etiqueta/zpl.ini"_s;
    case print::LabelModel::etqPplb:
    case print::LabelModel::etqEpl2: return u":/etiqueta/epl.ini"_s;
    case print::LabelModel::etqPpla:
    case print::LabelModel::etqNenhum: break;
    }
    return u":/etiqueta/ppla.ini"_s;
}

bool sameSection(const LabelSection& a, const LabelSection& b)
{
    return a.fonte == b.fonte && a.reverso == b.reverso && a.horizontal == b.horizontal &&
           a.vertical == b.vertical && a.multiplicadorH == b.multiplicadorH &&
           a.multiplicadorV == b.multiplicadorV && a.alturabarra == b.alturabarra && a.imagem == b.imagem;
}

bool sameLayout(const print::LabelLayout& a, const print::LabelLayout& b)
{
    for (size_t i = 0; i < a.sections.size(); ++i)
        if (!sameSection(a.sections[i], b.sections[i]))
            return false;
    return true;
}

bool emptySection(const LabelSection& s)
{
    return sameSection(s, LabelSection{});
}

} // namespace

print::LabelLayout EtiquetaIni::defaultLayout(print::LabelModel model)
{
    return EtiquetaIni(defaultLayoutFile(model)).layout();
}

bool EtiquetaIni::ensureLayoutFor(print::LabelModel model)
{
    using print::LabelModel;
    const print::LabelLayout current = layout();
    const print::LabelLayout wanted = defaultLayout(model);
    bool replaceAll = false;
    for (LabelModel other : {LabelModel::etqPpla, LabelModel::etqPplb, LabelModel::etqZPLII}) {
        if (defaultLayoutFile(other) != defaultLayoutFile(model) && sameLayout(current, defaultLayout(other)))
            replaceAll = true;
    }
    for (int i = 0; i < print::kLabelFieldCount; ++i) {
        const LabelSection& s = current.sections[size_t(i)];
        if ((replaceAll || emptySection(s)) && !sameSection(s, wanted.sections[size_t(i)]) &&
            !writeSection(LabelField(i), wanted.sections[size_t(i)]))
            return false;
    }
    return true;
}

std::optional<LabelField> labelFieldNamed(const QString& section)
{
    for (int i = 0; i < print::kLabelFieldCount; ++i) {
        if (print::labelSectionName(LabelField(i)) == section)
            return LabelField(i);
    }
    return std::nullopt;
}
