// Veículos e serviços da pessoa: os diálogos editam cópias das listas, que o
// cadastro grava em PESSOA_VEICULO e PESSOA_SERVICO junto com a pessoa.
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/RadioGroup.h"
#include "registers/tests/PessoasFixture.h"
#include "registers/untCadastroVeiculos.h"
#include "registers/untServicosPessoa.h"
#include "registers/untVeiculosPessoa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace regtest;

namespace {

const QString kNaoCadastrado = u"Veículo não cadastrado."_s;
const QString kJaInformado = u"Veículo já informado para esssa pessoa."_s;
const QString kIncompleto = u"Informe o serviço, a data de inicio e dia de vencimento."_s;

qint64 veiculo(db::Db& db, const QString& placa, const QString& marca = u"FIAT"_s, const QString& modelo = u"UNO"_s)
{
    return db.insertReturning(u"INSERT INTO VEICULO (ID, PLACA, MARCA, MODELO) VALUES (0, :P, :MA, :MO)"
                              " RETURNING ID"_s,
                              {{u"P"_s, placa}, {u"MA"_s, marca}, {u"MO"_s, modelo}});
}

// Serviço com os padrões dados; NULL onde o valor é inválido.
qint64 servico(db::Db& db, const QString& descricao, double valor, const QVariant& dia, int bloqueia,
               const QVariant& tolerancia, const QVariant& inicio, const QVariant& fim)
{
    return db.insertReturning(
        u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, DIA_VENCIMENTO, BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA,"
        " COBRAR_MULTA_JUROS, SERVICO_INICIO, SERVICO_FIM, CRIACAO_USU_ID, CRIACAO_DATA)"
        " VALUES (0, :D, :V, 1, :DIA, :B, :T, 0, :I, :F, 1, '2026-01-02 08:00:00') RETURNING ID"_s,
        {{u"D"_s, descricao},
         {u"V"_s, valor},
         {u"DIA"_s, dia.isValid() ? dia : db::null<int>()},
         {u"B"_s, bloqueia},
         {u"T"_s, tolerancia.isValid() ? tolerancia : db::null<int>()},
         {u"I"_s, inicio.isValid() ? inicio : db::null<QTime>()},
         {u"F"_s, fim.isValid() ? fim : db::null<QTime>()}});
}

// Os serviços gravados: "DESCRICAO|usa|valor|dia|bloqueia|tolerância|início|fim", pela descrição.
QStringList servicosGravados(db::Db& db, qint64 pessoa)
{
    QStringList out;
    for (const db::Row& r : db.select(
             u"SELECT S.DESCRICAO, P.* FROM PESSOA_SERVICO P JOIN SERVICO S ON S.ID = P.SERVICO_ID"
             " WHERE P.PESSOA_ID = :ID ORDER BY S.DESCRICAO"_s,
             {{u"ID"_s, pessoa}}))
        out << QStringList{r.text(u"DESCRICAO"),
                           r.text(u"USA_VALORES_ESPECIAIS"),
                           QString::number(r.toDouble(u"VALOR"), 'f', 2),
                           r.text(u"DIA_VENCIMENTO"),
                           r.text(u"BLOQUEAR_ACESSO"),
                           r.isNull(u"BLOQUEAR_TOLERANCIA") ? u"NULL"_s : r.text(u"BLOQUEAR_TOLERANCIA"),
                           r.value(u"INTERVALO_INICIO").toTime().toString(u"HH:mm:ss"_s),
                           r.value(u"INTERVALO_FIM").toTime().toString(u"HH:mm:ss"_s)}
                   .join(u'|');
    return out;
}

QList<qint64> veiculosGravados(db::Db& db, qint64 pessoa)
{
    QList<qint64> out;
    for (const db::Row& r : db.select(u"SELECT VEICULO_ID FROM PESSOA_VEICULO WHERE PESSOA_ID = :ID"
                                      " ORDER BY VEICULO_ID"_s,
                                      {{u"ID"_s, pessoa}}))
        out << r.toInt64(u"VEICULO_ID");
    return out;
}

// Digita numa caixa como o usuário: substitui o texto; caixa desabilitada não recebe nada.
void digita(QLineEdit* e, const QString& texto)
{
    e->selectAll();
    QTest::keyClicks(e, texto);
}

void clica(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

class TestPessoaVinculos : public QObject, RegisterSuite {
    Q_OBJECT

    std::unique_ptr<TfrmCadastroPessoas> openPessoas() { return regtest::openPessoas(f, picker); }

    // Abre um dos diálogos pelo botão do cadastro, mostra-o e roda `acao`.
    // Diálogos abertos de dentro dele (o cadastro de veículos) vão a `outro`.
    template <class D>
    void dialogo(QPushButton* botao, const std::function<void(D&)>& acao,
                 const std::function<int(QDialog&)>& outro = nullptr)
    {
        f.dialogs().modalHandler = [&](QDialog& d) -> int {
            if (auto* dlg = qobject_cast<D*>(&d)) {
                dlg->show();
                acao(*dlg);
                return dlg->result();
            }
            return outro ? outro(d) : int(QDialog::Rejected);
        };
        botao->click();
        f.dialogs().modalHandler = nullptr;
    }

    // Nome e crachá, Salvar; a chave gravada.
    qint64 salva(TfrmCadastroPessoas& w)
    {
        if (!w.key()) {
            qobject_cast<QLineEdit*>(w.editor(u"edtNome"))->setText(u"ANA"_s);
            qobject_cast<QLineEdit*>(w.editor(u"edtCracha1"))->setText(u"55"_s);
        }
        const std::optional<qint64> antes = w.key();
        w.btbtnSalvar->click();
        if (antes)
            return *antes;
        const auto r = verifier->selectOne(u"SELECT MAX(ID_PESSOA) AS ID FROM PESSOA"_s);
        return r ? r->toInt64(u"ID") : 0;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(createSuite(u"test_pessoa_vinculos"_s), qPrintable(f.error())); }
    void cleanupTestCase() { dropSuite(); }
    void init()
    {
        resetPessoas(f, [this] { resetCase(); });
        f.dados().ModuloAtualAberto = 10;
    }

    // Localizar pela placa: digitada em minúscula vira maiúscula; repetida ou
    // desconhecida dá a mensagem e deixa o painel aberto; fechar pela caixa da
    // janela ou com Esc guarda a lista como "Voltar".
    void veiculoPelaPlaca_data()
    {
        QTest::addColumn<bool>("jaNaLista");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("acrescenta");
        QTest::addColumn<QString>("fechamento");   // "Voltar", "caixa", "Esc"
        QTest::newRow("minúscula") << false << u"abc1234"_s << QString() << true << u"Voltar"_s;
        QTest::newRow("fechado pela caixa") << false << u"ABC1234"_s << QString() << true << u"caixa"_s;
        QTest::newRow("fechado com Esc") << false << u"ABC1234"_s << QString() << true << u"Esc"_s;
        QTest::newRow("já informado") << true << u"abc1234"_s << kJaInformado << false << u"Voltar"_s;
        QTest::newRow("não cadastrado") << false << u"ZZZ0000"_s << kNaoCadastrado << false << u"Voltar"_s;
        QTest::newRow("placa vazia") << false << QString() << QString() << false << u"Voltar"_s;
    }
    void veiculoPelaPlaca()
    {
        QFETCH(bool, jaNaLista);
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(bool, acrescenta);
        QFETCH(QString, fechamento);
        const qint64 abc = veiculo(f.db(), u"ABC1234"_s, u"FIAT"_s, u"UNO"_s);
        const qint64 outro = veiculo(f.db(), u"XYZ9876"_s, u"VW"_s, u"GOL"_s);
        auto w = openPessoas();
        qobject_cast<QLineEdit*>(w->editor(u"edtNome"))->setText(u"ANA"_s);
        w->memVeiculo = {{outro, u"XYZ9876"_s, u"VW"_s, u"GOL"_s}};
        if (jaNaLista)
            w->memVeiculo.push_back({abc, u"ABC1234"_s, u"FIAT"_s, u"UNO"_s});
        const auto recebida = w->memVeiculo;
        f.dialogs().clear();
        bool painelAberto = false;
        dialogo<TfrmVeiculosPessoa>(w->btbtnVeiculo, [&](TfrmVeiculosPessoa& d) {
            QCOMPARE(d.windowTitle(), u"Veículos"_s);
            QCOMPARE(d.pnlResponsavel->text(), u"ANA"_s);
            QVERIFY(!d.responsavel());   // pessoa ainda não gravada
            QCOMPARE(d.veiculos(), recebida);
            QVERIFY(d.pnlInclusao->isHidden());
            clica(d.spdbttnIncluir);
            QVERIFY(d.pnlInclusao->isVisible());
            QCOMPARE(d.rdgrpIncluir->itemIndex(), 0);
            QVERIFY(d.edtPlaca->isVisible());
            QTest::keyClicks(d.edtPlaca, digitado);
            QCOMPARE(d.edtPlaca->text(), digitado.toUpper());
            clica(d.btbtnInclusaoVeiculo);
            painelAberto = d.pnlInclusao->isVisible();
            if (fechamento == u"Voltar")
                clica(d.btbtnSair);
            else if (fechamento == u"caixa")
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(f.dialogs().records.front().caption, u"frmVeiculosPessoa"_s);
        QCOMPARE(f.dialogs().texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(painelAberto, !acrescenta);   // só "OK" que incluiu fecha o painel
        auto esperado = recebida;
        if (acrescenta)
            esperado.push_back({abc, u"ABC1234"_s, u"FIAT"_s, u"UNO"_s});
        QCOMPARE(w->memVeiculo, esperado);

        // Gravada pela pessoa, na transação dela, sob a chave nova.
        const qint64 id = salva(*w);
        QList<qint64> ids;
        for (const PessoaVeiculo& v : esperado)
            ids << v.idVeiculo;
        std::sort(ids.begin(), ids.end());
        QCOMPARE(veiculosGravados(*verifier, id), ids);
    }

    // "Incluir um novo veículo": o cadastro de veículos como diálogo, sem os
    // botões de navegação e de exclusão; cancelado não acrescenta nada, salvo
    // acrescenta o veículo como ficou gravado.
    void veiculoNovo_data()
    {
        QTest::addColumn<bool>("salvar");
        QTest::newRow("cancelado") << false;
        QTest::newRow("salvo") << true;
    }
    void veiculoNovo()
    {
        QFETCH(bool, salvar);
        auto w = openPessoas();
        bool botoesEscondidos = false;
        int modulo = 0;
        dialogo<TfrmVeiculosPessoa>(
            w->btbtnVeiculo,
            [&](TfrmVeiculosPessoa& d) {
                clica(d.spdbttnIncluir);
                d.rdgrpIncluir->button(1)->click();
                QVERIFY(d.edtPlaca->isHidden());
                QVERIFY(d.lblPlaca->isHidden());
                clica(d.btbtnInclusaoVeiculo);
                QCOMPARE(d.pnlInclusao->isVisible(), !salvar);
                clica(d.btbtnSair);
            },
            [&](QDialog& d) -> int {
                if (d.objectName() != u"dlgCadastroVeiculos")
                    return QDialog::Rejected;
                d.show();
                auto* cadastro = d.findChild<TfrmCadastroVeiculos*>();
                if (!cadastro)
                    return QDialog::Rejected;
                modulo = cadastro->modulo();
                botoesEscondidos = cadastro->btbtnExcluir->isHidden() && cadastro->btbtnProximo->isHidden() &&
                                   cadastro->btbtnAnterior->isHidden() && cadastro->btbtnPesquisar->isHidden() &&
                                   cadastro->btbtnSalvar->isVisible();
                if (!salvar) {
                    qobject_cast<QLineEdit*>(cadastro->editor(u"edtPlaca"))->setText(u"NOV0001"_s);
                    cadastro->btbtnSair->click();
                    return d.result();
                }
                qobject_cast<QLineEdit*>(cadastro->editor(u"edtPlaca"))->setText(u"NOV0001"_s);
                qobject_cast<QLineEdit*>(cadastro->editor(u"edtMarca"))->setText(u"VW"_s);
                qobject_cast<QLineEdit*>(cadastro->editor(u"edtModelo"))->setText(u"GOL"_s);
                cadastro->btbtnSalvar->click();
                return d.result();
            });
        QVERIFY(botoesEscondidos);
        QCOMPARE(modulo, 10);   // o módulo aberto por último
        QCOMPARE(f.dialogs().texts(), QStringList());
        const db::Rows novos = verifier->select(u"SELECT ID FROM VEICULO WHERE PLACA = 'NOV0001'"_s);
        if (!salvar) {
            QVERIFY(novos.empty());
            QVERIFY(w->memVeiculo.empty());
            return;
        }
        QCOMPARE(novos.size(), size_t(1));
        const qint64 novo = novos.front().toInt64(u"ID");
        QCOMPARE(w->memVeiculo, (std::vector<PessoaVeiculo>{{novo, u"NOV0001"_s, u"VW"_s, u"GOL"_s}}));
        QCOMPARE(veiculosGravados(*verifier, salva(*w)), QList<qint64>{novo});
    }

    // O menos exclui sem perguntar; Ctrl+Delete pergunta (Não por padrão);
    // numa lista vazia nenhum faz nada.
    void exclusao_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<int>("linhas");           // na lista
        QTest::addColumn<int>("restantes");
        QTest::addColumn<QList<bool>>("respostas");
        QTest::newRow("menos") << u"menos"_s << 2 << 1 << QList<bool>{};
        QTest::newRow("Ctrl+Delete, Sim") << u"ctrl+del"_s << 2 << 1 << QList<bool>{true};
        QTest::newRow("Ctrl+Delete, Não") << u"ctrl+del"_s << 2 << 2 << QList<bool>{false};
        QTest::newRow("menos na lista vazia") << u"menos"_s << 0 << 0 << QList<bool>{};
        QTest::newRow("Ctrl+Delete na lista vazia") << u"ctrl+del"_s << 0 << 0 << QList<bool>{};
    }
    void exclusao()
    {
        QFETCH(QString, acao);
        QFETCH(int, linhas);
        QFETCH(int, restantes);
        QFETCH(QList<bool>, respostas);
        auto w = openPessoas();
        for (int i = 0; i < linhas; ++i)
            w->memVeiculo.push_back({veiculo(f.db(), u"AAA000"_s + QString::number(i)), u"AAA000"_s + QString::number(i), {}, {}});
        f.dialogs().clear();
        f.dialogs().confirmAnswers = respostas;
        dialogo<TfrmVeiculosPessoa>(w->btbtnVeiculo, [&](TfrmVeiculosPessoa& d) {
            if (acao == u"menos") {
                clica(d.spdbttnExcluir);
            } else {
                d.DBGrid1->setFocus();
                QTest::keyClick(d.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
            }
            clica(d.btbtnSair);
        });
        QCOMPARE(int(w->memVeiculo.size()), restantes);
        if (linhas > restantes)
            QCOMPARE(w->memVeiculo.front().placa, u"AAA0001"_s);   // saiu a linha atual, a primeira
        QStringList perguntas;
        for (const auto& r : f.dialogs().records)
            if (r.call != u"modal")
                perguntas << r.call + u':' + r.text + (r.defaultYes ? u":Sim"_s : u":Não"_s);
        QCOMPARE(perguntas, respostas.isEmpty() ? QStringList() : QStringList{u"confirm:Confirma a exclusão?:Não"_s});
    }

    // Serviços: os padrões do serviço ou os valores digitados, um serviço uma
    // vez só, a linha com o duplo clique; um serviço sem horário vale o dia todo.
    void servicos_data()
    {
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<bool>("pessoaGravada");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("gravados");
        const QString mensalPadrao = u"MENSAL CARRO|0|200.00|5|1|3|08:00:00|18:00:00"_s;
        QTest::newRow("padrões") << u"padrões"_s << false << QStringList() << QStringList{mensalPadrao};
        QTest::newRow("padrões, pessoa gravada") << u"padrões"_s << true << QStringList() << QStringList{mensalPadrao};
        QTest::newRow("valores especiais") << u"especiais"_s << false << QStringList()
                                           << QStringList{u"MENSAL CARRO|1|150.00|10|1|3|08:00:00|18:00:00"_s};
        QTest::newRow("desmarcar volta aos padrões") << u"desmarca"_s << false << QStringList() << QStringList{mensalPadrao};
        QTest::newRow("repetido substitui") << u"repetido"_s << false << QStringList() << QStringList{mensalPadrao};
        QTest::newRow("sem dia de vencimento, depois digitado") << u"sem dia"_s << false << QStringList{kIncompleto}
                                                                << QStringList{u"NOTURNO|1|80.00|7|0|0|00:00:00|23:59:59"_s};
        QTest::newRow("sem data de início") << u"sem data"_s << false << QStringList{kIncompleto} << QStringList();
        QTest::newRow("duplo clique, OK sem mudar") << u"duplo clique"_s << false << QStringList()
                                                    << QStringList{u"MENSAL CARRO|1|99.90|12|1|9|07:00:00|19:00:00"_s};
        QTest::newRow("duplo clique, desbloqueia") << u"desbloqueia"_s << false << QStringList()
                                                   << QStringList{u"MENSAL CARRO|1|99.90|12|0|3|07:00:00|19:00:00"_s};
        QTest::newRow("menos") << u"menos"_s << false << QStringList() << QStringList();
    }
    void servicos()
    {
        QFETCH(QString, roteiro);
        QFETCH(bool, pessoaGravada);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, gravados);
        const qint64 mensal = servico(f.db(), u"MENSAL CARRO"_s, 200, 5, 1, 3, QTime(8, 0), QTime(18, 0));
        servico(f.db(), u"NOTURNO"_s, 80, QVariant(), 0, QVariant(), QVariant(), QVariant());
        auto w = openPessoas();
        std::optional<qint64> chave;
        if (pessoaGravada) {
            chave = salva(*w);
            showKey(*w, picker, *chave);
            QCOMPARE(w->key(), chave);
        }
        PessoaServico proprio;
        proprio.servicoId = mensal;
        proprio.dataInicio = QDate(2026, 2, 1);
        proprio.usarValoresEspeciais = 1;
        proprio.valor = 99.9;
        proprio.bloquearAcesso = 1;
        proprio.bloquearTolerancia = 9;
        proprio.diaVencimento = 12;
        proprio.descricao = u"MENSAL CARRO"_s;
        proprio.intervaloInicio = QTime(7, 0);
        proprio.intervaloFim = QTime(19, 0);
        if (roteiro == u"repetido" || roteiro == u"duplo clique" || roteiro == u"desbloqueia" || roteiro == u"menos")
            w->memServico = {proprio};

        using Roteiro = std::function<void(TfrmServicosPessoa&)>;
        const auto abre = [](TfrmServicosPessoa& d, int servico) {
            clica(d.spdbttnIncluir);
            QVERIFY(d.pnlInclusao->isVisible());
            QCOMPARE(d.cmbbxServico->currentIndex(), 0);
            d.cmbbxServico->setCurrentIndex(servico);
            digita(d.dtedtDataInicio, u"01/04/2026"_s);
        };
        const std::map<QString, Roteiro> roteiros{
            {u"padrões"_s, [&](TfrmServicosPessoa& d) {
                 abre(d, 0);
                 QVERIFY(!d.edtValor->isEnabled());
                 digita(d.edtValor, u"1"_s);   // desabilitada: não muda
                 clica(d.btbtnInclusaoServico);
             }},
            {u"especiais"_s, [&](TfrmServicosPessoa& d) {
                 abre(d, 0);
                 d.chckbxValorEspecial->click();
                 QVERIFY(d.edtValor->isEnabled() && d.edtDiaVencimento->isEnabled() && d.edtTolerancia->isEnabled());
                 digita(d.edtValor, u"150"_s);
                 digita(d.edtDiaVencimento, u"10"_s);
                 clica(d.btbtnInclusaoServico);
             }},
            {u"desmarca"_s, [&](TfrmServicosPessoa& d) {
                 abre(d, 0);
                 d.chckbxValorEspecial->click();
                 digita(d.edtValor, u"150"_s);
                 digita(d.edtDiaVencimento, u"10"_s);
                 d.chckbxBloqueiaAcesso->click();   // desmarca
                 QVERIFY(!d.edtTolerancia->isEnabled());
                 d.chckbxValorEspecial->click();
                 QVERIFY(!d.edtValor->isEnabled());
                 clica(d.btbtnInclusaoServico);
             }},
            {u"repetido"_s, [&](TfrmServicosPessoa& d) {
                 abre(d, 0);
                 clica(d.btbtnInclusaoServico);
                 QCOMPARE(d.DBGrid1->model()->rowCount(), 1);
             }},
            {u"sem dia"_s, [&](TfrmServicosPessoa& d) {
                 abre(d, 1);
                 QCOMPARE(d.edtDiaVencimento->text(), QString());
                 QCOMPARE(d.tmrHoraIni->time(), QTime(0, 0));
                 QCOMPARE(d.tmrHoraFim->time(), QTime(23, 59, 59));
                 clica(d.btbtnInclusaoServico);
                 QVERIFY(d.pnlInclusao->isVisible());   // recusado: o painel fica com o que tinha
                 QCOMPARE(d.dtedtDataInicio->text(), u"01/04/2026"_s);
                 d.chckbxValorEspecial->click();
                 digita(d.edtDiaVencimento, u"7"_s);
                 clica(d.btbtnInclusaoServico);
                 QVERIFY(d.pnlInclusao->isHidden());
             }},
            {u"sem data"_s, [&](TfrmServicosPessoa& d) {
                 abre(d, 0);
                 d.dtedtDataInicio->clear();
                 clica(d.btbtnInclusaoServico);
                 QVERIFY(d.pnlInclusao->isVisible());
             }},
            {u"duplo clique"_s, [&](TfrmServicosPessoa& d) {
                 QVERIFY(QTest::qWaitForWindowExposed(&d));
                 const QRect celula = d.DBGrid1->visualRect(d.DBGrid1->model()->index(0, 0));
                 QVERIFY(!celula.isEmpty());
                 QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
                 QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
                 QVERIFY(d.pnlInclusao->isVisible());
                 QCOMPARE(d.edtTolerancia->text(), u"9"_s);
                 QCOMPARE(d.dtedtDataInicio->text(), u"01/02/2026"_s);
                 clica(d.btbtnInclusaoServico);
             }},
            {u"desbloqueia"_s, [&](TfrmServicosPessoa& d) {
                 d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(0, 0));
                 d.DBGrid1DblClick();
                 d.chckbxBloqueiaAcesso->click();   // a tolerância volta ao padrão do serviço
                 QCOMPARE(d.edtTolerancia->text(), u"3"_s);
                 clica(d.btbtnInclusaoServico);
             }},
            {u"menos"_s, [&](TfrmServicosPessoa& d) { clica(d.spdbttnExcluir); }},
        };
        f.dialogs().clear();
        dialogo<TfrmServicosPessoa>(w->btbtnservico, [&](TfrmServicosPessoa& d) {
            QCOMPARE(d.windowTitle(), u"Serviços"_s);
            QCOMPARE(d.responsavel(), chave);
            QCOMPARE(d.cmbbxServico->count(), 2);
            QVERIFY(d.pnlInclusao->isHidden());
            roteiros.at(roteiro)(d);
            d.close();   // a caixa da janela guarda tudo, como "Voltar"
        });
        QCOMPARE(f.dialogs().texts(), mensagens);
        for (const PessoaServico& s : w->memServico)
            if (s.dataInicio == QDate(2026, 4, 1))
                QCOMPARE(s.pessoaId, chave);   // pessoa nova: vazio; o cadastro grava a chave
        const qint64 id = salva(*w);
        QCOMPARE(f.dialogs().texts(), mensagens);
        QCOMPARE(servicosGravados(*verifier, id), gravados);
    }
};

QTEST_MAIN(TestPessoaVinculos)
#include "test_pessoa_vinculos.moc"
