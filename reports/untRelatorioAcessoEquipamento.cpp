#include "reports/untRelatorioAcessoEquipamento.h"

#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SearchSpec.h"
#include "core/WindowOpener.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/RadioGroup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Coluna {
    QString titulo;
    QString campo;
    int largura;
};

// Largura padrão de uma coluna da grade sem largura própria.
constexpr int kLarguraPadrao = 64;

const QList<Coluna>& colunas()
{
    static const QList<Coluna> c{
        {u"Tipo"_s, u"ENT_SAI"_s, kLarguraPadrao},
        {u"Data"_s, u"DATA"_s, 120},
        {u"Equipamento"_s, u"DESC_EQUIPAMENTO"_s, 150},
        {u"Foto"_s, u"FOTO"_s, 25},
        {u"Pessoa"_s, u"NOME_PESSOA"_s, 350},
        {u"Identificador"_s, u"IDENTIFICADOR"_s, kLarguraPadrao},
        {u"Recusado"_s, u"RECUSOU"_s, kLarguraPadrao},
        {u"Motivo Recusado"_s, u"MOTIVO_RECUSADO"_s, 200},
    };
    return c;
}

constexpr int kColunaFoto = 3;

}  // namespace

TfrmRelatorioAcessoEquipamento::TfrmRelatorioAcessoEquipamento(AppContext& ctx, QWidget* parent)
    : ReportWindow(ctx, u"frmRelatorioAcessoEquipamento"_s, u"Relatório Acessos"_s, QSize(930, 580), 15, parent)
{
    btbtnImprimir->setText(u"Pesquisar"_s);
    BitBtn1 = new QPushButton(u"Pré-Visualizar"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    addButton(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });

    edtPessoa = addFilter(u"Pessoa (Opcional)"_s, u"edtPessoa"_s, &SearchPresets::pessoas, this);
    edtEquipamento =
        addFilter(u"Equipamento (Opcional)"_s, u"edtEquipamento"_s, &SearchPresets::equipamentosRelatorio, this);
    rdgrpStatus = new RadioGroup(u"Status"_s, {u"Normal"_s, u"Recusado"_s, u"Todos"_s}, Qt::Horizontal, this);
    rdgrpStatus->setObjectName(u"rdgrpStatus"_s);
    rdgrpStatus->setItemIndex(0);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(edtPessoa, 1);
    filtros->addWidget(edtEquipamento, 1);
    filtros->addWidget(rdgrpStatus);
    corpo()->addLayout(filtros);

    DBGrid1 = new QTableWidget(0, int(colunas().size()), this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    QStringList titulos;
    for (const Coluna& c : colunas())
        titulos << c.titulo;
    DBGrid1->setHorizontalHeaderLabels(titulos);
    DBGrid1->horizontalHeader()->setMinimumSectionSize(16);   // a coluna "Foto" tem 25
    for (int i = 0; i < colunas().size(); ++i)
        gridcolumns::ajustaColuna(DBGrid1, i, colunas().at(i).largura);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setIconSize(QSize(16, 16));
    corpo()->addWidget(DBGrid1, 1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { guarded([this, row] { DBGrid1DblClick(row); }); });
}

QPixmap TfrmRelatorioAcessoEquipamento::figuraFoto(bool temFoto)
{
    // Desenhadas aqui: uma câmera para o evento com fotos, um traço sem fotos.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (temFoto) {
        g.setPen(QPen(QColor(40, 40, 40), 1));
        g.setBrush(QColor(70, 110, 170));
        g.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 2, 2);
        g.drawRect(QRectF(5.5, 2.5, 5, 2));
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(8, 9), 2.5, 2.5);
    } else {
        g.setPen(QPen(QColor(170, 170, 170), 2));
        g.drawLine(QPointF(4, 8), QPointF(12, 8));
    }
    return p;
}

std::optional<ReportWindow::Consulta> TfrmRelatorioAcessoEquipamento::consulta(bool)
{
    // ENTRADA nunca recebe valor (NULL).
    return Consulta{u"select * from RELAT_ACESSO_EQUIPAMENTO(:DATAINI, :DATAFIM, :EQUIPAMENTO, :PESSOA, :ENTRADA,"
                    u" :RECUSADO)"_s,
                    u"ORDER BY DATA"_s,
                    {{u"DATAINI"_s, dtedtDataIni->value()},
                     {u"DATAFIM"_s, dtedtDataFim->value()},
                     {u"EQUIPAMENTO"_s, edtEquipamento->paramValue()},
                     {u"PESSOA"_s, edtPessoa->paramValue()},
                     {u"ENTRADA"_s, db::null<QString>()},
                     {u"RECUSADO"_s, rdgrpStatus->itemIndex()}}};
}

void TfrmRelatorioAcessoEquipamento::variaveis(report::ReportInput& input) const
{
    static const QStringList status{u"Situacação : NORMAL"_s, u"Situação : RECUSADO"_s, u"Situação : TODOS"_s};
    input.setVariable(u"DATA_INI"_s, dataTexto(dtedtDataIni->value()));
    input.setVariable(u"DATA_FIM"_s, dataTexto(dtedtDataFim->value()));
    input.setVariable(u"EQUIPAMENTO"_s, edtEquipamento->text());
    input.setVariable(u"PESSOA"_s, edtPessoa->text());
    input.setVariable(u"RECUSADO"_s, status.value(rdgrpStatus->itemIndex()));
}

void TfrmRelatorioAcessoEquipamento::btbtnImprimirClick()
{
    const std::optional<Consulta> c = consulta(false);
    if (!c)
        return;
    std::optional<report::Dataset> lidas = executa(*c, false);
    if (!lidas)
        return;   // cancelada: a grade fica como estava
    m_linhas = std::move(*lidas);
    m_pesquisado = true;
    preencheGrade();
}

void TfrmRelatorioAcessoEquipamento::preencheGrade()
{
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(m_linhas.rowCount());
    const int foto = m_linhas.fieldIndex(u"FOTO");
    for (int r = 0; r < m_linhas.rowCount(); ++r) {
        for (int c = 0; c < colunas().size(); ++c) {
            auto* item = new QTableWidgetItem;
            if (c == kColunaFoto) {
                const bool temFoto = foto >= 0 && m_linhas.value(r, foto).toLongLong() > 0;
                item->setData(Qt::DecorationRole, figuraFoto(temFoto));
                item->setData(Qt::UserRole, temFoto);
            } else {
                const int f = m_linhas.fieldIndex(colunas().at(c).campo);
                item->setText(f >= 0 ? search::displayText(m_linhas.value(r, f)) : QString());
            }
            DBGrid1->setItem(r, c, item);
        }
    }
    if (m_linhas.rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

void TfrmRelatorioAcessoEquipamento::BitBtn1Click()
{
    if (!m_pesquisado)
        return;
    visualiza(m_linhas);
}

void TfrmRelatorioAcessoEquipamento::DBGrid1DblClick(int row)
{
    if (row < 0 || row >= m_linhas.rowCount())
        return;
    const int foto = m_linhas.fieldIndex(u"FOTO");
    const int id = m_linhas.fieldIndex(u"ID_LOG");
    if (foto < 0 || id < 0 || m_linhas.value(row, foto).toLongLong() <= 0)
        return;
    if (WindowOpener* windows = ctx().windows())
        windows->ExecutarModal(u"TfrmVisualizadorFotoCamera"_s, this,
                               {{u"pLog"_s, QString::number(m_linhas.value(row, id).toLongLong())}});
}
