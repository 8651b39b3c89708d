// Tempo das leituras do guichê sobre um banco grande: a lista de veículos no
// pátio (CarregaEntrada), a contagem da atualização, a lista de saídas e a
// pesquisa do pagamento. Um banco de teste novo recebe `--tickets` tickets
// antigos (já saíram) e `--cameras` fotos ligadas a eles, mais `--presentes`
// tickets no pátio com uma foto cada. Mede primeiro sem os índices que a
// atualização do banco cria (como um banco de uma versão anterior), depois
// roda schema::upgradeDatabase e mede de novo.
//
//   QUILVEX_TEST_CREDENTIALS=... QT_QPA_PLATFORM=offscreen \
//     build/desk/tests/bench_desk_entries [--tickets N] [--cameras N] [--manter]
#include "core/tests/CoreFixture.h"
#include "desk/PagamentoPage.h"
#include "desk/SaidaPage.h"
#include "desk/untControleEntradas.h"
#include "schema/DatabaseUpgrade.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

QTextStream out(stdout);

// Mediana e mínimo de `vezes` execuções, em milissegundos.
void mede(const QString& nome, int vezes, const std::function<void()>& f)
{
    f();   // a primeira leva o cache do servidor
    QList<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    out << u"  %1: mediana %2 ms, mínimo %3 ms\n"_s.arg(nome, -28)
               .arg(ms[ms.size() / 2], 0, 'f', 1)
               .arg(ms.front(), 0, 'f', 1);
    out.flush();
}

// Os índices que a atualização acrescenta a um banco antigo.
const QStringList kIndicesNovos{u"IX_LOG_CAMERA_TICKET"_s, u"IX_TICKETS_SAIDA_CONFIRMADO"_s,
                                u"IX_TICKETS_ID_INICIA"_s};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({u"tickets"_s, u"Tickets antigos."_s, u"n"_s, u"1000000"_s});
    p.addOption({u"cameras"_s, u"Fotos dos tickets antigos."_s, u"n"_s, u"1000000"_s});
    p.addOption({u"presentes"_s, u"Tickets no pátio."_s, u"n"_s, u"50"_s});
    p.addOption({u"vezes"_s, u"Repetições de cada medida."_s, u"n"_s, u"15"_s});
    p.addOption({u"manter"_s, u"Não apaga o banco no fim (mostra o caminho)."_s});
    p.addHelpOption();
    p.process(app);
    const int tickets = p.value(u"tickets"_s).toInt();
    const int cameras = p.value(u"cameras"_s).toInt();
    const int presentes = p.value(u"presentes"_s).toInt();
    const int vezes = std::max(1, p.value(u"vezes"_s).toInt());

    CoreFixture f;
    if (!f.create(u"bench_desk_entries"_s)) {
        QTextStream(stderr) << f.error() << Qt::endl;
        return 1;
    }
    f.loginAdmin();
    try {
        db::Db& db = f.db();
        const int tipo = int(db.insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Carro') RETURNING ID_TIPO"_s));
        const int sessao = int(db.insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            u" VALUES (0, CURRENT_TIMESTAMP, 0, 'N', :U) RETURNING ID_INICIA"_s,
            {{u"U"_s, f.dados().pCodUsuario.toInt()}}));
        f.dados().CarregaCaixaAberto();

        // Carga rápida: os índices novos saem antes (o banco antigo não os tem) e
        // os outros índices das duas tabelas ficam inativos até o fim da carga.
        for (const QString& indice : kIndicesNovos)
            db.execScript(u"DROP INDEX "_s + db::ident(indice));
        QStringList inativos;
        for (const db::Row& r : db.select(u"SELECT TRIM(RDB$INDEX_NAME) AS N FROM RDB$INDICES"
                                          u" WHERE RDB$RELATION_NAME IN ('TICKETS', 'LOG_CAMERA')"
                                          u" AND RDB$INDEX_NAME STARTING WITH 'IX_'"_s))
            inativos << r.text(u"N");
        for (const QString& indice : inativos)
            db.execScript(u"ALTER INDEX "_s + db::ident(indice) + u" INACTIVE"_s);

        QElapsedTimer carga;
        carga.start();
        // Tickets antigos espalhados pelos últimos dois anos, de sessões já fechadas.
        db.execScript(uR"(EXECUTE BLOCK AS
            DECLARE I INTEGER = 0;
            DECLARE E TIMESTAMP;
            BEGIN
              WHILE (I < %1) DO BEGIN
                E = DATEADD(-60 * :I SECOND TO DATEADD(-3 DAY TO CURRENT_TIMESTAMP));
                INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, TIPO_VEICULO_ID,
                  PAGTO_DATA_HORA, PAGTO_VALOR, SAIDA_CONFIRMADO, SAIDA_DATA_HORA, ID_INICIA, CANCELADO)
                VALUES (0, 3, '10' || :I, :E, %2, DATEADD(50 MINUTE TO :E), 10, 1, DATEADD(1 HOUR TO :E),
                  -1 - MOD(:I, 5000), 0);
                I = I + 1;
              END
            END)"_s.arg(tickets).arg(tipo));
        out << u"  tickets em %1 s\n"_s.arg(double(carga.elapsed()) / 1000.0, 0, 'f', 1);
        out.flush();
        db.execScript(uR"(EXECUTE BLOCK AS
            DECLARE I INTEGER = 0;
            DECLARE PRIMEIRO INTEGER;
            BEGIN
              SELECT MIN(ID) FROM TICKETS INTO :PRIMEIRO;
              WHILE (I < %1) DO BEGIN
                INSERT INTO LOG_CAMERA (ID, LOG_ID, EQUIPAMENTO_ID, NOME_FOTO, TICKET_ID)
                VALUES (0, :I, 1, 'foto-' || :I || '.jpg', :PRIMEIRO + MOD(:I * 7919, %2));
                I = I + 1;
              END
            END)"_s.arg(cameras).arg(std::max(tickets, 1)));
        out << u"  fotos em %1 s\n"_s.arg(double(carga.elapsed()) / 1000.0, 0, 'f', 1);
        out.flush();
        for (int i = 0; i < presentes; ++i) {
            const qint64 id = db.insertReturning(
                u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, TIPO_VEICULO_ID, ENTRADA_USUARIO_ID)"
                u" VALUES (0, :E, :I, DATEADD(:M MINUTE TO CURRENT_TIMESTAMP), :T, :U) RETURNING ID"_s,
                {{u"E"_s, i % 5 == 0 ? 1 : 0}, {u"I"_s, u"20%1"_s.arg(i)}, {u"M"_s, -5 * i}, {u"T"_s, tipo},
                 {u"U"_s, f.dados().pCodUsuario.toInt()}});
            db.exec(u"INSERT INTO LOG_CAMERA (ID, LOG_ID, EQUIPAMENTO_ID, NOME_FOTO, TICKET_ID)"
                    u" VALUES (0, 0, 1, 'presente.jpg', :T)"_s,
                    {{u"T"_s, id}});
        }
        for (const QString& indice : inativos)
            db.execScript(u"ALTER INDEX "_s + db::ident(indice) + u" ACTIVE"_s);
        // Algumas saídas da sessão aberta, para a lista de saídas.
        const int primeiro = (*db.selectOne(u"SELECT COALESCE(MIN(ID), 0) AS ID FROM TICKETS"_s)).toInt(u"ID");
        db.exec(u"UPDATE TICKETS SET ID_INICIA = :S WHERE ID BETWEEN :A AND :B AND ESTADO = 3"_s,
                {{u"S"_s, sessao}, {u"A"_s, primeiro}, {u"B"_s, primeiro + 19}});
        out << u"banco: %1 tickets antigos, %2 fotos, %3 no pátio; carga em %4 s\n"_s.arg(tickets).arg(cameras)
                   .arg(presentes).arg(double(carga.elapsed()) / 1000.0, 0, 'f', 1);

        for (const db::Row& r : db.select(u"SELECT TRIM(RDB$INDEX_NAME) AS N FROM RDB$INDICES"
                                          u" WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            db.execScript(u"SET STATISTICS INDEX "_s + db::ident(r.text(u"N")));

        TfrmControleEntradas janela(f.ctx(), 3600000);
        janela.show();
        janela.dxTileBar1dxTileBarItem1Click();
        PagamentoPage* pagamento = janela.pagamentoPage();
        auto* numero = pagamento->findChild<QLineEdit*>(u"edtNumeroPagamento"_s);
        auto* tipoPesquisa = pagamento->findChild<QComboBox*>(u"cmbbxTipoPesquisa"_s);
        tipoPesquisa->setCurrentIndex(1);

        auto rodada = [&](const QString& titulo) {
            out << titulo << u" (lista com %1 linhas)\n"_s.arg(janela.entradaModel()->rowCount());
            mede(u"lista de entradas"_s, vezes, [&] { janela.CarregaEntrada(); });
            mede(u"contagem da atualização"_s, vezes, [&] { janela.AtualizaEntradas(); });
            mede(u"lista de saídas"_s, vezes, [&] { janela.saidaPage()->CarregaSaida(); });
            mede(u"pesquisa do pagamento"_s, vezes, [&] {
                numero->setText(u"205"_s);
                pagamento->btbtnPesquisaPagClick();
            });
        };
        rodada(u"antes da atualização do banco"_s);
        const QStringList aplicados = schema::upgradeDatabase(db);
        out << u"atualização: "_s << aplicados.join(u", "_s) << u"\n"_s;
        rodada(u"depois da atualização do banco"_s);

        if (p.isSet(u"manter"_s)) {
            out << u"banco mantido: "_s << f.database().path() << u"\n"_s;
            out.flush();
            std::exit(0);   // sem o destrutor da fixture, que apagaria o banco
        }
    } catch (const std::exception& e) {
        // Sem deixar o banco grande para trás.
        QTextStream(stderr) << QString::fromUtf8(e.what()) << Qt::endl;
        f.drop();
        return 1;
    }
    f.drop();
    return 0;
}
