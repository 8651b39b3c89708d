#pragma once

// Apoio das suítes dos cadastros: os cadastros como linhas de tabela de
// casos, uma pesquisa que responde sem diálogo, preenchimento de todos os
// campos e conferência da linha gravada.
#include "core/tests/CoreFixture.h"
#include "core/untPesquisaRapida.h"
#include "registers/framework/RegisterWindow.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace regtest {

struct RegisterCase {
    QString name;   // a classe, ou "kinds" para o cadastro de teste com todos os tipos de campo
    std::function<const reg::RegisterSpec&()> spec;
    std::function<std::unique_ptr<RegisterWindow>(AppContext&, int modulo)> make;
};

// Os quatro cadastros deste molde e, com `withKinds`, um cadastro de teste sobre
// SERVICO com listas, dinheiro, inteiro e marcações.
const std::vector<RegisterCase>& cases(bool withKinds = false);
const RegisterCase& byName(const QString& name);
// Coluna "cadastro" (QString) e uma linha por cadastro.
void addRows(bool withKinds = false);

// Pesquisa que devolve a chave marcada (uma vez) e guarda o título pedido.
class FakePicker : public SearchPicker {
public:
    QString next;          // vazio: o usuário fechou sem escolher
    QStringList captions;
    std::optional<SearchChoice> pick(const SearchSpec& spec, QWidget*) override
    {
        captions << spec.caption;
        if (next.isEmpty())
            return std::nullopt;
        SearchChoice c{next, {next}};
        next.clear();
        return c;
    }
};

// Sessão do administrador semeado com todos os direitos nos módulos dos casos.
void grantAdmin(CoreFixture& f);
// Um grupo e a sessão de um usuário dele, com `flags` (LIBERADO, INCLUI,
// ALTERA, EXCLUI: "SNNN") em `modulo`.
void loginRestricted(CoreFixture& f, int modulo, const QString& flags);

// Tudo dos cadastros menos a empresa semeada; dois tipos de veículo ("CARRO", "MOTO").
void resetTables(db::Db& db);

// O comum das suítes: banco da suíte, conexão verificadora (outra estação,
// leituras novas) e a pesquisa falsa.
class RegisterSuite {
protected:
    CoreFixture f;
    std::unique_ptr<db::Db> verifier;
    FakePicker picker;

    bool createSuite(const QString& name);   // initTestCase
    void dropSuite();                        // cleanupTestCase
    // init: tabelas, direitos do administrador, caixas, relógio às 10:00 de 15/03/2026.
    void resetCase();
};

// Janela criada, mostrada (FormShow) e ativa, com a pesquisa falsa.
std::unique_ptr<RegisterWindow> open(const RegisterCase& c, CoreFixture& f, FakePicker& picker);
std::unique_ptr<RegisterWindow> open(const RegisterCase& c, CoreFixture& f, FakePicker& picker, int modulo);

// Preenche todo campo editável com valores da variante (textos na largura
// toda da coluna); devolve coluna -> valor que deve ser gravado.
QVariantMap fill(RegisterWindow& w, int variant);
// Grava uma linha pela janela (variante) e devolve a chave nova.
qint64 insertThrough(RegisterWindow& w, CoreFixture& f, int variant);

// Diferenças entre `expected` e a linha (ou os valores dos editores); vazio = iguais.
QString mismatch(const db::Row& row, const QVariantMap& expected);
QString mismatch(const RegisterWindow& w, const QVariantMap& expected);

int count(db::Db& db, const reg::RegisterSpec& spec);
std::optional<db::Row> row(db::Db& db, const reg::RegisterSpec& spec, qint64 key);
qint64 maxKey(db::Db& db, const reg::RegisterSpec& spec);
// Chaves na ordem da navegação.
QList<qint64> browseKeys(db::Db& db, const RegisterWindow& w);

// Mostra a linha da chave pela pesquisa da janela.
void showKey(RegisterWindow& w, FakePicker& picker, qint64 key);

template <class T>
T* child(QWidget& w, QStringView name)
{
    T* c = w.findChild<T*>(name.toString());
    if (!c)
        qFatal("controle %s não existe", qPrintable(name.toString()));
    return c;
}

}  // namespace regtest
