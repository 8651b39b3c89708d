#include "registers/tests/RegisterCases.h"

#include "common/Money.h"
#include "core/SearchPresets.h"
#include "core/tests/UsuariosFixture.h"
#include "platform/widgets/NumberEdit.h"
#include "registers/untCadastroClassificacoes.h"
#include "registers/untCadastroEmpresas.h"
#include "registers/untCadastroTipoVeiculos.h"
#include "registers/untCadastroVeiculos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace regtest {

namespace {

// Cadastro de teste sobre SERVICO: os tipos de campo que os quatro cadastros
// simples não usam (lista fixa, dinheiro, inteiro obrigatório, marcações).
const reg::RegisterSpec& kindsSpec()
{
    static const QString obrigatorio = u"Informe a Descrição e o dia de vencimento corretamente."_s;
    static const reg::RegisterSpec spec{
        .className = u"TfrmTesteTipos"_s,
        .caption = u"Teste dos tipos de campo"_s,
        .pageCaption = u"Serviços"_s,
        .module = 6,
        .size = {850, 420},
        .table = u"SERVICO"_s,
        .key = u"ID"_s,
        .order = u"DESCRICAO"_s,
        .audit = true,
        .searchPreset = &SearchPresets::servicos,
        .fields = {
            {.name = u"edtdescricao"_s, .label = u"Descrição"_s, .column = u"DESCRICAO"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = obrigatorio},
            {.name = u"edtValor"_s, .label = u"Valor"_s, .column = u"VALOR"_s, .kind = reg::MoneyField{}},
            {.name = u"cmbbxGeracao"_s, .label = u"Geração"_s, .column = u"GERACAO"_s,
             .kind = reg::IndexCombo{.items = {u"Periódica"_s, u"Mensal"_s, u"Ao incluir na Pessoa"_s}}},
            {.name = u"edtDiaVencimento"_s, .label = u"Dia Vencimento"_s, .column = u"DIA_VENCIMENTO"_s,
             .kind = reg::Int{}, .required = obrigatorio},
            {.name = u"chckbxBloquearAcessoAtraso"_s, .column = u"BLOQUEAR_ACESSO"_s,
             .kind = reg::Flag{.caption = u"Bloquear acesso se pagamento tiver atrasado"_s, .clearedChecked = false}},
            {.name = u"chckbxCobrarJuros"_s, .column = u"COBRAR_MULTA_JUROS"_s,
             .kind = reg::Flag{.caption = u"Cobrar Juros e Multa "_s, .clearedChecked = false}},
        },
    };
    return spec;
}

template <class W>
RegisterCase makeCase()
{
    return {W::registerSpec().className, &W::registerSpec,
            [](AppContext& ctx, int modulo) -> std::unique_ptr<RegisterWindow> { return std::make_unique<W>(ctx, modulo); }};
}

// Texto de teste na largura toda: branco na frente (nada é aparado), a
// variante, o campo (colunas trocadas não passam), acentos (largura em caracteres).
QString sample(int variant, int fieldIndex, int maxLen)
{
    QString s = u" v%1f%2-çã"_s.arg(variant).arg(fieldIndex);
    while (s.size() < maxLen)
        s += QChar(char16_t(u'a' + s.size() % 26));
    return s.left(maxLen);
}

bool same(const QVariant& expected, const QVariant& actual)
{
    if (expected.isNull() || actual.isNull())
        return expected.isNull() == actual.isNull();
    if (expected.typeId() == QMetaType::QString)
        return actual.toString() == expected.toString();
    if (expected.typeId() == QMetaType::Double)
        return Money::fromDb(actual, 2) == Money::fromDouble(expected.toDouble());
    if (expected.typeId() == QMetaType::QDateTime)
        return actual.toDateTime().toString(u"yyyyMMddHHmmss"_s) == expected.toDateTime().toString(u"yyyyMMddHHmmss"_s);
    return actual.toLongLong() == expected.toLongLong();
}

QString describe(const QVariant& v)
{
    return v.isNull() ? u"NULL"_s : u'"' + v.toString() + u'"';
}

}  // namespace

const std::vector<RegisterCase>& cases(bool withKinds)
{
    static const std::vector<RegisterCase> four{makeCase<TfrmCadastroVeiculos>(), makeCase<TfrmCadastroTipoVeiculos>(),
                                                makeCase<TfrmCadastroEmpresas>(),
                                                makeCase<TfrmCadastroClassificacoes>()};
    static const std::vector<RegisterCase> five = [] {
        std::vector<RegisterCase> v = four;
        v.push_back({u"kinds"_s, &kindsSpec, [](AppContext& ctx, int modulo) {
                         return std::make_unique<RegisterWindow>(ctx, kindsSpec(), modulo);
                     }});
        return v;
    }();
    return withKinds ? five : four;
}

const RegisterCase& byName(const QString& name)
{
    for (const RegisterCase& c : cases(true))
        if (c.name == name)
            return c;
    qFatal("cadastro %s desconhecido", qPrintable(name));
}

void addRows(bool withKinds)
{
    QTest::addColumn<QString>("cadastro");
    for (const RegisterCase& c : cases(withKinds))
        QTest::newRow(qPrintable(c.name)) << c.name;
}

void grantAdmin(CoreFixture& f)
{
    f.loginAdmin();
    const int grupo = f.dados().pGrupoUsuario.toInt();
    f.db().exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G"_s, {{u"G"_s, grupo}});
    for (const RegisterCase& c : cases(true))
        usuarios::direitos(f.db(), grupo, c.spec().module, u"SSSS"_s);
}

void loginRestricted(CoreFixture& f, int modulo, const QString& flags)
{
    static int serial = 0;
    const QString nome = u"Restrito %1"_s.arg(++serial);
    const int grupo = usuarios::novoGrupo(f.db(), nome.toUpper());
    const int usuario = usuarios::novoUsuario(f.db(), nome, u"-"_s, grupo);
    usuarios::direitos(f.db(), grupo, modulo, flags);
    f.dados().pCodUsuario = QString::number(usuario);
    f.dados().pNomeUsuario = nome;
    f.dados().pGrupoUsuario = QString::number(grupo);
}

void resetTables(db::Db& db)
{
    db.action([](db::Transaction& tx) {
        tx.exec(u"DELETE FROM VEICULO"_s);
        tx.exec(u"DELETE FROM TIPOS_VEICULO"_s);
        tx.exec(u"DELETE FROM CLASSIFICACAO_PESSOA"_s);
        tx.exec(u"DELETE FROM SERVICO"_s);
        tx.exec(u"DELETE FROM EMPRESA WHERE ID_EMPRESA <> (SELECT MIN(ID_EMPRESA) FROM EMPRESA)"_s);
        for (const QString& tipo : {u"MOTO"_s, u"CARRO"_s})
            tx.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D)"_s, {{u"D"_s, tipo}});
    });
}

bool RegisterSuite::createSuite(const QString& name)
{
    if (!f.create(name))
        return false;
    verifier = f.database().connect();
    return true;
}

void RegisterSuite::dropSuite()
{
    verifier.reset();
    f.drop();
}

void RegisterSuite::resetCase()
{
    resetTables(f.db());
    grantAdmin(f);
    f.dialogs().clear();
    f.clock().set(QDate(2026, 3, 15), QTime(10, 0));
    picker = FakePicker();
}

std::unique_ptr<RegisterWindow> open(const RegisterCase& c, CoreFixture& f, FakePicker& picker, int modulo)
{
    auto w = c.make(f.ctx(), modulo);
    w->setSearchPicker(&picker);
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("janela de cadastro não ficou ativa");
    return w;
}

std::unique_ptr<RegisterWindow> open(const RegisterCase& c, CoreFixture& f, FakePicker& picker)
{
    return open(c, f, picker, c.spec().module);
}

QVariantMap fill(RegisterWindow& w, int variant)
{
    QVariantMap expected;
    int index = 0;
    for (const auto& e : w.editors()) {
        ++index;
        const reg::Field& field = e->field();
        if (!field.writes(true) && !field.writes(false))
            continue;
        if (field.readOnly) {
            expected.insert(field.column, e->value());   // gravado de volta como está
            continue;
        }
        QWidget* widget = e->widget();
        std::visit(
            [&](const auto& kind) {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, reg::Text>) {
                    auto* edit = static_cast<QLineEdit*>(widget);
                    const QString s = sample(variant, index, kind.maxLen);
                    edit->selectAll();
                    edit->insert(s);
                    expected.insert(field.column, kind.upper ? s.toUpper() : s);
                } else if constexpr (std::is_same_v<K, reg::Lookup> || std::is_same_v<K, reg::IndexCombo>) {
                    auto* combo = static_cast<QComboBox*>(widget);
                    combo->setCurrentIndex(variant % combo->count());
                    expected.insert(field.column, std::is_same_v<K, reg::Lookup> ? combo->currentData()
                                                                                 : QVariant(combo->currentIndex()));
                } else if constexpr (std::is_same_v<K, reg::MoneyField>) {
                    const Money m = Money::fromCents(123456 + variant * 1111);
                    static_cast<NumberEdit*>(widget)->setValue(m);
                    expected.insert(field.column, m.toDouble());
                } else if constexpr (std::is_same_v<K, reg::Int>) {
                    static_cast<NumberEdit*>(widget)->setValue(Money::fromCents((variant + 4) * 100));
                    expected.insert(field.column, qlonglong(variant + 4));
                } else if constexpr (std::is_same_v<K, reg::TextList>) {
                    auto* combo = static_cast<QComboBox*>(widget);
                    combo->setCurrentIndex(1 + (variant + index) % int(kind.items.size()));
                    expected.insert(field.column, combo->currentText());
                } else if constexpr (std::is_same_v<K, reg::Memo>) {
                    auto* memo = static_cast<QPlainTextEdit*>(widget);
                    QString s = sample(variant, index, kind.maxLen);
                    s[s.size() / 2] = u'\n';   // mais de uma linha
                    memo->setPlainText(s);
                    expected.insert(field.column, kind.upper ? s.toUpper() : s);
                } else if constexpr (std::is_same_v<K, reg::Flag>) {
                    static_cast<QCheckBox*>(widget)->setChecked(variant % 2 == 1);
                    expected.insert(field.column, variant % 2 == 1 ? kind.on : kind.off);
                }
            },
            field.kind);
    }
    return expected;
}

qint64 insertThrough(RegisterWindow& w, CoreFixture& f, int variant)
{
    fill(w, variant);
    w.btbtnSalvar->click();
    return maxKey(f.db(), w.spec());
}

QString mismatch(const db::Row& row, const QVariantMap& expected)
{
    QStringList out;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant actual = row.value(it.key());
        if (!same(it.value(), actual))
            out << it.key() + u": esperado "_s + describe(it.value()) + u", gravado "_s + describe(actual);
    }
    return out.join(u"; "_s);
}

QString mismatch(const RegisterWindow& w, const QVariantMap& expected)
{
    QStringList out;
    for (const auto& e : w.editors()) {
        const auto it = expected.find(e->field().column);
        if (it != expected.end() && !same(it.value(), e->value()))
            out << e->field().name + u": esperado "_s + describe(it.value()) + u", mostrado "_s + describe(e->value());
    }
    return out.join(u"; "_s);
}

int count(db::Db& db, const reg::RegisterSpec& spec)
{
    return db.selectOne(u"SELECT COUNT(*) AS N FROM "_s + spec.table)->toInt(u"N");
}

std::optional<db::Row> row(db::Db& db, const reg::RegisterSpec& spec, qint64 key)
{
    return db.selectOne(u"SELECT * FROM "_s + spec.table + u" WHERE "_s + spec.key + u" = :ID"_s, {{u"ID"_s, key}});
}

qint64 maxKey(db::Db& db, const reg::RegisterSpec& spec)
{
    return db.selectOne(u"SELECT MAX("_s + spec.key + u") AS K FROM "_s + spec.table)->toInt64(u"K");
}

QList<qint64> browseKeys(db::Db& db, const RegisterWindow& w)
{
    QList<qint64> keys;
    for (const db::Row& r : db.select(w.gateway().browseSql()))
        keys << r.toInt64(w.spec().key);
    return keys;
}

void showKey(RegisterWindow& w, FakePicker& picker, qint64 key)
{
    picker.next = QString::number(key);
    w.btbtnPesquisar->click();
}

}  // namespace regtest
