-- fabrica database schema.
-- One source for SQLite (through its ODBC driver) and PostgreSQL 15: plain
-- CREATE TABLE / CREATE INDEX statements only, tables in alphabetical order.
-- Conventions: codes, texts and digit strings are CHAR(n) at the width the
-- modules bind, dates are CHAR(8) YYYYMMDD, day numbers of the factory calendar
-- are CHAR(8) digit strings. Quantities, values, percentages and day counts
-- that the modules convert with SYAUXD01/SYAUXD02 are NUMERIC(p,s).
-- Values are written at their full width (space-padded): the modules compare
-- keys as full-width literals, and SQLite does not pad CHAR columns itself.

-- Material allocations of a production order (one row per component needed).
-- Written by ADD61010, read by MRPVMOGN and RTN50330 (allocation/level statements).
-- Widths of list, line, complement and assembly sequence (order only) are our choice.
CREATE TABLE ADMAALOC (
    AALOC_EMPRESA       CHAR(2)         NOT NULL,
    AALOC_UNIDADE       CHAR(8)         NOT NULL,
    AALOC_NUM_OP        CHAR(10)        NOT NULL,
    AALOC_LISTA         CHAR(3),
    AALOC_LINHA         CHAR(3),
    AALOC_COMPL         CHAR(3),
    AALOC_SEQ_MONTAGEM  CHAR(3),
    AALOC_COD_ITEM      CHAR(16),
    AALOC_REVISAO       CHAR(2),
    AALOC_QTD_REQ       NUMERIC(11,3)
);
CREATE INDEX ADMAALOC_I1 ON ADMAALOC (AALOC_EMPRESA, AALOC_UNIDADE, AALOC_NUM_OP);

-- Stock balance by item, location and lot.
-- Read by INQV7030 (stock-lot inquiry, by location).
CREATE TABLE ADMAESTQ (
    AESTQ_EMPRESA       CHAR(2)         NOT NULL,
    AESTQ_UNIDADE       CHAR(8)         NOT NULL,
    AESTQ_COD_ITEM      CHAR(16)        NOT NULL,
    AESTQ_LOCALIZACAO   CHAR(10)        NOT NULL,
    AESTQ_LOTE          CHAR(15)        NOT NULL,
    AESTQ_DATA_ENTRADA  CHAR(8),
    AESTQ_QTD_ESTOQUE   NUMERIC(11,3),
    PRIMARY KEY (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, AESTQ_LOTE)
);
CREATE INDEX ADMAESTQ_I1 ON ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_LOCALIZACAO);

-- Stock locations of a unit: a description and the area the location lies
-- in. Read by RTN50340 (stock location reader). Our own layout.
CREATE TABLE ADMALOCA (
    ALOCA_EMPRESA       CHAR(2)         NOT NULL,
    ALOCA_UNIDADE       CHAR(8)         NOT NULL,
    ALOCA_LOCALIZACAO   CHAR(10)        NOT NULL,
    ALOCA_DESCRICAO     CHAR(20),
    ALOCA_AREA          CHAR(20),
    PRIMARY KEY (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO)
);

-- Freight documents (conhecimentos) registered for a receipt note.
-- Read by INQV7170 (freight document header) and INQV7160 (freight document list).
CREATE TABLE ADMANRFE (
    ANRFE_EMPRESA       CHAR(2)         NOT NULL,
    ANRFE_UNIDADE       CHAR(8)         NOT NULL,
    ANRFE_NUM_NRM       CHAR(10)        NOT NULL,
    ANRFE_CONHECIMENTO  CHAR(11)        NOT NULL,
    ANRFE_TIPO_TRANS    CHAR(1),
    ANRFE_COD_TRANS     CHAR(5),
    ANRFE_TIPO_NF       CHAR(3),
    ANRFE_SERIE_NF      CHAR(3),
    ANRFE_NUM_NF        CHAR(10),
    ANRFE_DATA_CAD      CHAR(8),
    ANRFE_DATA_EMI      CHAR(8),
    ANRFE_DATA_CHE      CHAR(8),
    ANRFE_NUM_LANC      CHAR(10),
    ANRFE_COD_FISCAL    CHAR(4),
    PRIMARY KEY (ANRFE_EMPRESA, ANRFE_UNIDADE, ANRFE_NUM_NRM, ANRFE_CONHECIMENTO)
);

-- Billing instalments of the freight of a freight document.
-- Read by INQV7170 (freight billing list). No instalment number is kept, so no primary key.
CREATE TABLE ADMANRFR (
    ANRFR_EMPRESA       CHAR(2)         NOT NULL,
    ANRFR_UNIDADE       CHAR(8)         NOT NULL,
    ANRFR_NUM_NRM       CHAR(10)        NOT NULL,
    ANRFR_CONHECIMENTO  CHAR(11)        NOT NULL,
    ANRFR_DATA_VENC     CHAR(8),
    ANRFR_MOEDA         CHAR(5),
    ANRFR_VALOR         NUMERIC(12,2),
    ANRFR_BOLETO        CHAR(48)
);
CREATE INDEX ADMANRFR_I1 ON ADMANRFR (ANRFR_EMPRESA, ANRFR_UNIDADE, ANRFR_NUM_NRM, ANRFR_CONHECIMENTO);

-- Receipt notes (NRM) header: supplier and fiscal document.
-- Read by INQV7280, INQV7170 and INQV7160 (note header).
CREATE TABLE ADMANRMC (
    ANRMC_EMPRESA       CHAR(2)         NOT NULL,
    ANRMC_UNIDADE       CHAR(8)         NOT NULL,
    ANRMC_NUM_NRM       CHAR(10)        NOT NULL,
    ANRMC_TIPO          CHAR(1),
    ANRMC_FORNECEDOR    CHAR(5),
    ANRMC_TIPO_NF       CHAR(3),
    ANRMC_SERIE_NF      CHAR(3),
    ANRMC_NUM_NF        CHAR(10),
    PRIMARY KEY (ANRMC_EMPRESA, ANRMC_UNIDADE, ANRMC_NUM_NRM)
);

-- Receipt-note lines with received/accepted quantities and ICMS substitution values.
-- Read by RTN50300. ANRMI_NUM_NRM and ANRMI_LINHA_NRM are our own (tie the line to its note).
-- Read by INQV7180 (lines of a note): the columns from ANRMI_REV_ITEM on are
-- our own: the purchase order (kind, number, line, delivery; all blank for a
-- line without one), application, requisition, delivery date, the supplier's
-- reference and the status ("A" open, "C" confirmed).
CREATE TABLE ADMANRMI (
    ANRMI_EMPRESA       CHAR(2)         NOT NULL,
    ANRMI_UNIDADE       CHAR(8)         NOT NULL,
    ANRMI_NUM_NRM       CHAR(10),
    ANRMI_LINHA_NRM     CHAR(3),
    ANRMI_COD_ITEM      CHAR(16)        NOT NULL,
    ANRMI_DATA_CONF     CHAR(8),
    ANRMI_QTD_RECEBIDA  NUMERIC(11,3),
    ANRMI_QTD_ACEITA    NUMERIC(11,3),
    ANRMI_BASE_SUBT     NUMERIC(12,2),
    ANRMI_VALOR_ICM     NUMERIC(12,2),
    ANRMI_VALOR_SUBT    NUMERIC(12,2),
    ANRMI_PERC_SUBT     NUMERIC(5,2),
    ANRMI_REV_ITEM      CHAR(2),
    ANRMI_TIPO_OC       CHAR(1),
    ANRMI_NUM_OC        CHAR(10),
    ANRMI_LINHA_OC      CHAR(2),
    ANRMI_ENTREGA       CHAR(2),
    ANRMI_APLICACAO     CHAR(15),
    ANRMI_NUM_RC        CHAR(10),
    ANRMI_DATA_ENTREGA  CHAR(8),
    ANRMI_REF_FORNEC    CHAR(24),
    ANRMI_SITUACAO      CHAR(1)
);
CREATE INDEX ADMANRMI_I2 ON ADMANRMI (ANRMI_EMPRESA, ANRMI_UNIDADE, ANRMI_NUM_NRM, ANRMI_LINHA_NRM);
CREATE INDEX ADMANRMI_I1 ON ADMANRMI (ANRMI_EMPRESA, ANRMI_UNIDADE, ANRMI_COD_ITEM, ANRMI_DATA_CONF);

-- Stock transfers made from the lines of a receipt note.
-- Read by INQV7280 (transfers list, by note and optionally line).
CREATE TABLE ADMANRTR (
    ANRTR_EMPRESA       CHAR(2)         NOT NULL,
    ANRTR_UNIDADE       CHAR(8)         NOT NULL,
    ANRTR_NUM_NRM       CHAR(10)        NOT NULL,
    ANRTR_LINHA_NRM     CHAR(3)         NOT NULL,
    ANRTR_COD_ITEM      CHAR(16),
    ANRTR_DOCUMENTO     CHAR(5),
    ANRTR_NUM_DOCUM     CHAR(10),
    ANRTR_LOCALIZACAO   CHAR(10),
    ANRTR_LOTE          CHAR(15),
    ANRTR_DATA          CHAR(8),
    ANRTR_HORA          CHAR(10),
    ANRTR_QTD_ESTOQUE   NUMERIC(11,3)
);
CREATE INDEX ADMANRTR_I1 ON ADMANRTR (ANRTR_EMPRESA, ANRTR_UNIDADE, ANRTR_NUM_NRM, ANRTR_LINHA_NRM);

-- Stock and planning parameters of an item (lead times, lot sizes, order period).
-- Read by RTN50150, MRPPEVDT (order period), MRPVMOGN and RTN50330 (outer join).
CREATE TABLE ADMAPEST (
    APEST_EMPRESA       CHAR(2)         NOT NULL,
    APEST_UNIDADE       CHAR(8)         NOT NULL,
    APEST_COD_ITEM      CHAR(16)        NOT NULL,
    APEST_CLASS_ABC     CHAR(1),
    APEST_FREQ_INV      CHAR(1),
    APEST_PERC_DIF_INV  NUMERIC(4,2),
    APEST_DATA_ULT_INV  CHAR(8),
    APEST_USA_LOCAL     CHAR(1),
    APEST_LOCALIZACAO   CHAR(10),
    APEST_MAX_LOCAL     NUMERIC(11,3),
    APEST_PALLET        CHAR(4),
    APEST_PER_PEDIDOS   CHAR(1),
    APEST_PRZ_ENTREGA   NUMERIC(4,0),
    APEST_CICLO_FAB     NUMERIC(4,0),
    APEST_ANTECIPACAO   CHAR(4),
    APEST_TEMPO_LT_ECO  CHAR(1),
    APEST_LT_ECONOMICO  NUMERIC(11,3),
    APEST_LOTE_MAXIMO   NUMERIC(11,3),
    APEST_ESTQ_MINIMO   NUMERIC(11,3),
    APEST_ESTQ_MAXIMO   NUMERIC(11,3),
    APEST_PONTO_RESSUP  NUMERIC(11,3),
    APEST_PED_MULTIPLO  NUMERIC(11,3),
    APEST_IND_RES_ESTQ  NUMERIC(4,2),
    APEST_PERC_ACT_REC  NUMERIC(4,2),
    APEST_PLANEJADOR    CHAR(2),
    APEST_TIPO_APLC     CHAR(1),
    PRIMARY KEY (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM)
);

-- Lot records (second lot-record table): entry and validity dates of an item lot.
-- Read by INQV7030 (second branch and NOT EXISTS of the third).
CREATE TABLE CGQAMDLC (
    AMDLC_EMPRESA       CHAR(2)         NOT NULL,
    AMDLC_UNIDADE       CHAR(8)         NOT NULL,
    AMDLC_COD_ITEM      CHAR(16)        NOT NULL,
    AMDLC_NS_MP         CHAR(15)        NOT NULL,
    AMDLC_DATA_ENT      CHAR(8),
    AMDLC_DATA_VAL      CHAR(8)
);
CREATE INDEX CGQAMDLC_I1 ON CGQAMDLC (AMDLC_EMPRESA, AMDLC_UNIDADE, AMDLC_COD_ITEM, AMDLC_NS_MP);

-- Lot records (receipt lot-record table): entry and validity dates of an item lot.
-- Read by INQV7030 (first branch and NOT EXISTS of the third).
CREATE TABLE CGQARCRD (
    ARCRD_EMPRESA       CHAR(2)         NOT NULL,
    ARCRD_UNIDADE       CHAR(8)         NOT NULL,
    ARCRD_COD_ITEM      CHAR(16)        NOT NULL,
    ARCRD_NS_MP         CHAR(15)        NOT NULL,
    ARCRD_DATA_ENTR     CHAR(8),
    ARCRD_DATA_VAL      CHAR(8)
);
CREATE INDEX CGQARCRD_I1 ON CGQARCRD (ARCRD_EMPRESA, ARCRD_UNIDADE, ARCRD_COD_ITEM, ARCRD_NS_MP);

-- Factory calendar: one row per day with production/administrative sequences and day number.
-- Read by MRPPEVDT (calendar cache) and RTN50190 (one day). Day number and sequences are digit strings, bound unconverted.
CREATE TABLE CPRACALE (
    ACALE_DATA          CHAR(8)         NOT NULL,
    ACALE_ANO2          CHAR(4),
    ACALE_SEQ_PROD      CHAR(3),
    ACALE_SEQ_ADM       CHAR(3),
    ACALE_SEQ_ANO       CHAR(3),
    ACALE_DATA_SEQ      CHAR(8),
    ACALE_PERIODO       CHAR(3),
    PRIMARY KEY (ACALE_DATA)
);

-- Registrations of orders (or, with order number zeros, reservations made
-- before the order exists) against an application of their item.
-- Written by RTN50240 and RTN50320 (with RESERVA-APLICACAO "S"). Our own table.
CREATE TABLE CPRAOPAP (
    AOPAP_EMPRESA       CHAR(2)         NOT NULL,
    AOPAP_UNIDADE       CHAR(8)         NOT NULL,
    AOPAP_APLICACAO     CHAR(15)        NOT NULL,
    AOPAP_COD_ITEM      CHAR(16)        NOT NULL,
    AOPAP_NUM_OP        CHAR(10)        NOT NULL,
    AOPAP_DATA          CHAR(8),
    PRIMARY KEY (AOPAP_EMPRESA, AOPAP_UNIDADE, AOPAP_APLICACAO, AOPAP_COD_ITEM, AOPAP_NUM_OP)
);

-- Operation phases of a production order (phase, line, description, document).
-- Read by RTN50200.
CREATE TABLE CPRAOPDT (
    AOPDT_EMPRESA       CHAR(2)         NOT NULL,
    AOPDT_UNIDADE       CHAR(8)         NOT NULL,
    AOPDT_NUM_OP        CHAR(10)        NOT NULL,
    AOPDT_OPERACAO      CHAR(5)         NOT NULL,
    AOPDT_PRIO_SCT      CHAR(2)         NOT NULL,
    AOPDT_FASE          CHAR(4)         NOT NULL,
    AOPDT_LINHA         CHAR(2)         NOT NULL,
    AOPDT_DESCRICAO     CHAR(55),
    AOPDT_DOCUMENTO     CHAR(13),
    PRIMARY KEY (AOPDT_EMPRESA, AOPDT_UNIDADE, AOPDT_NUM_OP, AOPDT_OPERACAO, AOPDT_PRIO_SCT, AOPDT_FASE, AOPDT_LINHA)
);

-- Link of a component production order to the parent order it was created for.
-- Written by ADD61020 (from MRPVMOGN and RTN50330). Our own layout.
CREATE TABLE CPRAOPPA (
    AOPPA_EMPRESA       CHAR(2)         NOT NULL,
    AOPPA_UNIDADE       CHAR(8)         NOT NULL,
    AOPPA_NUM_OP        CHAR(10)        NOT NULL,
    AOPPA_NUM_OP_PAI    CHAR(10)        NOT NULL,
    PRIMARY KEY (AOPPA_EMPRESA, AOPPA_UNIDADE, AOPPA_NUM_OP)
);
CREATE INDEX CPRAOPPA_I1 ON CPRAOPPA (AOPPA_EMPRESA, AOPPA_UNIDADE, AOPPA_NUM_OP_PAI);

-- Production orders. Written by ADD61010 and CHG62010 (quantity), read by RTN50180, MRPVMOGN, RTN50330.
-- AOPSF_MATRICULA, AOPSF_DATA_NEC, AOPSF_CODIGO_FO_1/2 and AOPSF_IND_ESTRUTURA are our own (filled by ADD61010).
CREATE TABLE CPRAOPSF (
    AOPSF_EMPRESA       CHAR(2)         NOT NULL,
    AOPSF_UNIDADE       CHAR(8)         NOT NULL,
    AOPSF_NUM_OP        CHAR(10)        NOT NULL,
    AOPSF_COD_ITEM      CHAR(16),
    AOPSF_TIPO_OP       CHAR(1),
    AOPSF_REVISAO       CHAR(2),
    AOPSF_APLICACAO     CHAR(15),
    AOPSF_COD_PROJETO   CHAR(50),
    AOPSF_LOTE          CHAR(15),
    AOPSF_DATA_EMISSAO  CHAR(8),
    AOPSF_DATA_EFET     CHAR(8),
    AOPSF_HORA_EFET     CHAR(10),
    AOPSF_DATA_INI      CHAR(8),
    AOPSF_HORA_INI      CHAR(10),
    AOPSF_DATA_ENC      CHAR(8),
    AOPSF_DATA_TER      CHAR(8),
    AOPSF_NUM_ULT_PARC  CHAR(2),
    AOPSF_QTD_FABRICAR  NUMERIC(11,3),
    AOPSF_QTD_FABRICAD  NUMERIC(11,3),
    AOPSF_REV_FO        CHAR(2),
    AOPSF_CODIGO_FO_1   CHAR(15),
    AOPSF_CODIGO_FO_2   CHAR(15),
    AOPSF_IND_ESTRUTURA CHAR(1),
    AOPSF_DATA_NEC      CHAR(8),
    AOPSF_MATRICULA     CHAR(15),
    PRIMARY KEY (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP)
);

-- Applications (references) an item may be made for, with the item's default
-- one ("S" in AAPLI_PADRAO) and the active flag. Read by RTN50210, RTN50240
-- and RTN50320. Our own table.
CREATE TABLE ENGAAPLI (
    AAPLI_COD_ITEM      CHAR(16)        NOT NULL,
    AAPLI_APLICACAO     CHAR(15)        NOT NULL,
    AAPLI_PADRAO        CHAR(1),
    AAPLI_ATIVA         CHAR(1),
    PRIMARY KEY (AAPLI_COD_ITEM, AAPLI_APLICACAO)
);

-- Product structure: components (item and revision) of a product revision,
-- with the quantity per unit of the product and the assembly sequence, list,
-- line and complement that order the allocations.
-- Read by RTN50270 (by product revision and by component revision) and by
-- ADD61010 (the allocations of a new order). Quantity and ordering columns are our own.
CREATE TABLE ENGAESTE (
    AESTE_COD_PRODUTO   CHAR(16)        NOT NULL,
    AESTE_REV_PRODUTO   CHAR(2)         NOT NULL,
    AESTE_COD_COMP      CHAR(16)        NOT NULL,
    AESTE_REV_COMP      CHAR(2)         NOT NULL,
    AESTE_QTD_UTIL      NUMERIC(11,3),
    AESTE_SEQ_MONTAGEM  CHAR(3),
    AESTE_LISTA         CHAR(3),
    AESTE_LINHA         CHAR(3),
    AESTE_COMPL         CHAR(3)
);
CREATE INDEX ENGAESTE_I1 ON ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO);
CREATE INDEX ENGAESTE_I2 ON ENGAESTE (AESTE_COD_COMP, AESTE_REV_COMP);

-- Item revisions with their effective date and engineering data (engineering
-- revision, two engineering codes, release and last-change dates).
-- Read by RTN50270 (function 5), RTN50280 (function 4) and RTN50140
-- (function 6). Columns after
-- AIREV_DATA_EFE are our own.
CREATE TABLE ENGAIREV (
    AIREV_COD_ITEM      CHAR(16)        NOT NULL,
    AIREV_REV_ITEM      CHAR(2)         NOT NULL,
    AIREV_DATA_EFE      CHAR(8),
    AIREV_REV_FO        CHAR(2),
    AIREV_CODIGO_FO_1   CHAR(15),
    AIREV_CODIGO_FO_2   CHAR(15),
    AIREV_DATA_LIB      CHAR(8),
    AIREV_DATA_ALT      CHAR(8),
    PRIMARY KEY (AIREV_COD_ITEM, AIREV_REV_ITEM)
);

-- Item master (all companies): description, unit of measure, document status.
-- Read by MRPVMOGN, RTN50330, RTN50180, RTN50110, INQV7280, INQV7030.
CREATE TABLE ENGAITCD (
    AITCD_COD_ITEM      CHAR(16)        NOT NULL,
    AITCD_DESCRICAO     CHAR(55),
    AITCD_UNID_MEDIDA   CHAR(4),
    AITCD_STS_DOCUM     CHAR(2),
    PRIMARY KEY (AITCD_COD_ITEM)
);

-- Item data per company and unit: origin (procurement) code, drawing number
-- and current revision.
-- Read by MRPVMOGN, RTN50330, RTN50180, RTN50120, INQV7280. Drawing and
-- current revision are our own.
CREATE TABLE ENGAITDT (
    AITDT_EMPRESA       CHAR(2)         NOT NULL,
    AITDT_UNIDADE       CHAR(8)         NOT NULL,
    AITDT_COD_ITEM      CHAR(16)        NOT NULL,
    AITDT_PROCEDENCIA   CHAR(1),
    AITDT_COD_DESENHO   CHAR(15),
    AITDT_REV_ATUAL     CHAR(2),
    PRIMARY KEY (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM)
);

-- Application register: the projects and customer orders production is made
-- for, with their data and thirteen one-character flags ("S"/"N", in the
-- order RTN50130 hands them out; the fourth allows production orders). One
-- column for the flags: callers take them by position, as one group.
-- Read by RTN50130. Our own table.
CREATE TABLE GRLAAPLC (
    AAPLC_CODIGO        CHAR(15)        NOT NULL,
    AAPLC_DESCRICAO     CHAR(40),
    AAPLC_SIGLA         CHAR(10),
    AAPLC_TIPO          CHAR(2),
    AAPLC_COD_CLIENTE   CHAR(10),
    AAPLC_NOME_CLIENTE  CHAR(40),
    AAPLC_PEDIDO_CLIENTE CHAR(15),
    AAPLC_COD_PROJETO   CHAR(15),
    AAPLC_RESPONSAVEL   CHAR(15),
    AAPLC_CENTRO_CUSTO  CHAR(10),
    AAPLC_CONTA_CONTABIL CHAR(20),
    AAPLC_DATA_INICIO   CHAR(8),
    AAPLC_DATA_FIM      CHAR(8),
    AAPLC_DATA_CADASTRO CHAR(8),
    AAPLC_QTD_PREVISTA  NUMERIC(11,3),
    AAPLC_VALOR_PREVISTO NUMERIC(15,2),
    AAPLC_MOEDA         CHAR(3),
    AAPLC_PRIORIDADE    CHAR(1),
    AAPLC_SITUACAO      CHAR(1),
    AAPLC_INDICADORES   CHAR(13),
    PRIMARY KEY (AAPLC_CODIGO)
);

-- Record locks of the application: user, program, table name and record key.
-- Written by RTN50360 (one row per record: a record locked by anyone is refused), deleted by REM63010 (every window at exit), read by RTN50330 (level statement).
-- Mode, date and time columns are our own layout.
CREATE TABLE GRLALOCK (
    ALOCK_MATRICULA     CHAR(15)        NOT NULL,
    ALOCK_PROGRAMA      CHAR(8)         NOT NULL,
    ALOCK_ARQUIVO       CHAR(8)         NOT NULL,
    ALOCK_CHAVE_ARQ     CHAR(80)        NOT NULL,
    ALOCK_MODO          CHAR(1),
    ALOCK_DATA          CHAR(8),
    ALOCK_HORA          CHAR(6),
    PRIMARY KEY (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ)
);
CREATE INDEX GRLALOCK_I1 ON GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ);

-- Message catalogue: text shown for a five-digit message code.
-- Read by SYNOTE. Our own layout.
CREATE TABLE GRLANOTE (
    ANOTE_CODIGO        CHAR(5)         NOT NULL,
    ANOTE_TEXTO         CHAR(62),
    PRIMARY KEY (ANOTE_CODIGO)
);

-- Order numbers: the last number given per company and unit. ADD61010 adds
-- one inside the creator's transaction, so the row lock serialises
-- concurrent creators until they commit. Our own table.
CREATE TABLE GRLANUOP (
    ANUOP_EMPRESA       CHAR(2)         NOT NULL,
    ANUOP_UNIDADE       CHAR(8)         NOT NULL,
    ANUOP_ULTIMO        NUMERIC(10,0)   NOT NULL,
    PRIMARY KEY (ANUOP_EMPRESA, ANUOP_UNIDADE)
);

-- Planning parameters per company and unit: four records whose single
-- characters steer planning (layout in docs/planning_window.md).
-- Read by RTN50250 (record 1), RTN50230 (records 2A and 2B) and RTN50220
-- (record 3). Our own table.
CREATE TABLE GRLAPARM (
    APARM_EMPRESA       CHAR(2)         NOT NULL,
    APARM_UNIDADE       CHAR(8)         NOT NULL,
    APARM_PLANEJ_1      CHAR(124),
    APARM_PLANEJ_2A     CHAR(80),
    APARM_PLANEJ_2B     CHAR(20),
    APARM_PLANEJ_3      CHAR(50),
    PRIMARY KEY (APARM_EMPRESA, APARM_UNIDADE)
);

-- Permissions of a user in a company and unit: eleven one-character flags
-- ("S" allowed) in the order RTN50310 hands them out; the sixth allows
-- generating production orders. One column: the flags travel and are read
-- by position, as one group, and a flag added later widens it instead of
-- changing every statement. Read by RTN50310. Our own table.
CREATE TABLE GRLAPERM (
    APERM_EMPRESA       CHAR(2)         NOT NULL,
    APERM_UNIDADE       CHAR(8)         NOT NULL,
    APERM_MATRICULA     CHAR(15)        NOT NULL,
    APERM_PERMISSOES    CHAR(11),
    PRIMARY KEY (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA)
);

-- Saved window settings (80 characters) per user and program.
-- Read and written by RTN50290 (INQP7030, INQP7170, INQP7180, MRPPMOGN). Our own layout.
CREATE TABLE GRLAPREF (
    APREF_MATRICULA     CHAR(15)        NOT NULL,
    APREF_PROGRAMA      CHAR(8)         NOT NULL,
    APREF_PREFERENCIAS  CHAR(80),
    PRIMARY KEY (APREF_MATRICULA, APREF_PROGRAMA)
);

-- Origin (procurement) codes and their kind ("F" manufactured, "C" bought).
-- Read by MRPVMOGN and RTN50330 (allocation/level statements).
CREATE TABLE GRLAPROC (
    APROC_CODIGO        CHAR(1)         NOT NULL,
    APROC_TIPO          CHAR(1),
    PRIMARY KEY (APROC_CODIGO)
);

-- Temporary inquiry storage: records of up to 1,024 characters that a
-- program keeps under a key and a sequence number. Written, read and cleared by
-- SYSCRAT (INQV7280 clears its program's rows before each load). Our own layout.
CREATE TABLE GRLASCRT (
    ASCRT_PROGRAMA      CHAR(8)         NOT NULL,
    ASCRT_CHAVE         CHAR(28)        NOT NULL,
    ASCRT_SEQUENCIA     CHAR(9)         NOT NULL,
    ASCRT_REGISTRO      CHAR(1024),
    PRIMARY KEY (ASCRT_PROGRAMA, ASCRT_CHAVE, ASCRT_SEQUENCIA)
);

-- Document status codes of items, with the inactive flag.
-- Read by MRPVMOGN and RTN50330 (allocation/level statements) and RTN50160.
CREATE TABLE GRLASTDC (
    ASTDC_CODIGO        CHAR(2)         NOT NULL,
    ASTDC_INATIVO       CHAR(1),
    PRIMARY KEY (ASTDC_CODIGO)
);

-- Task register: module path of each program id that a window may open.
-- Read by SYTASKS (every window frame). Our own layout.
CREATE TABLE GRLATASK (
    ATASK_PROGRAMA      CHAR(8)         NOT NULL,
    ATASK_CAMINHO       CHAR(40),
    PRIMARY KEY (ATASK_PROGRAMA)
);

-- Task log: every window opened ("I") and ended ("E"), by user, with the
-- calling program and the target. Written by SYTASKS. Our own layout.
CREATE TABLE GRLATLOG (
    ATLOG_MATRICULA     CHAR(15)        NOT NULL,
    ATLOG_PROGRAMA      CHAR(8)         NOT NULL,
    ATLOG_DESTINO       CHAR(8)         NOT NULL,
    ATLOG_FUNCAO        CHAR(1)         NOT NULL,
    ATLOG_DATA          CHAR(8)         NOT NULL,
    ATLOG_HORA          CHAR(8)         NOT NULL
);
CREATE INDEX GRLATLOG_I1 ON GRLATLOG (ATLOG_MATRICULA, ATLOG_PROGRAMA);

-- Planning events of a sales-order schedule line (tree by parent/child/sibling pointers).
-- Read and updated by MRPPEVDT. Event dates are factory-calendar day numbers (CHAR(8) digit strings).
CREATE TABLE PLNAEVEN (
    AEVEN_EMPRESA       CHAR(2)         NOT NULL,
    AEVEN_UNIDADE       CHAR(8)         NOT NULL,
    AEVEN_NUM_EVENTO    CHAR(10)        NOT NULL,
    AEVEN_PRIORIDADE    CHAR(1),
    AEVEN_COD_ITEM      CHAR(16),
    AEVEN_REVISAO_ITEM  CHAR(2),
    AEVEN_TIPO_ITEM     CHAR(1),
    AEVEN_TIPO_EVENTO   CHAR(1),
    AEVEN_PROCEDENCIA   CHAR(1),
    AEVEN_DATA_INICIO   CHAR(8),
    AEVEN_DATA_TERMINO  CHAR(8),
    AEVEN_DATA_LIMITE   CHAR(8),
    AEVEN_LEAD_TIME     NUMERIC(5,0),
    AEVEN_DIAS_ANTECIP  NUMERIC(5,0),
    AEVEN_DIAS_MINIMO   NUMERIC(5,0),
    AEVEN_QTD_NEC       NUMERIC(11,3),
    AEVEN_P_SUPERIOR    CHAR(10),
    AEVEN_P_INFERIOR    CHAR(10),
    AEVEN_P_DIREITA     CHAR(10),
    AEVEN_FLAG_REPL     CHAR(1),
    PRIMARY KEY (AEVEN_EMPRESA, AEVEN_UNIDADE, AEVEN_NUM_EVENTO)
);

-- Suppliers and carriers: tax numbers and short name.
-- Read by INQV7280, INQV7170 and INQV7160.
CREATE TABLE SUPAEMPR (
    AEMPR_TIPO          CHAR(1)         NOT NULL,
    AEMPR_CODIGO        CHAR(5)         NOT NULL,
    AEMPR_CGC           CHAR(15),
    AEMPR_CPF           CHAR(11),
    AEMPR_CGC_CPF       CHAR(1),
    AEMPR_NOME_ABREV    CHAR(20),
    PRIMARY KEY (AEMPR_TIPO, AEMPR_CODIGO)
);

-- Purchase requisitions ("RC"): the item asked for, its quantity and dates,
-- who asked and who buys. Read by INQV7110 (one requisition for INQP7110).
-- Our own layout.
CREATE TABLE SUPAREQC (
    AREQC_EMPRESA       CHAR(2)         NOT NULL,
    AREQC_UNIDADE       CHAR(8)         NOT NULL,
    AREQC_NUM_RC        CHAR(10)        NOT NULL,
    AREQC_TIPO          CHAR(2),
    AREQC_COD_ITEM      CHAR(16),
    AREQC_REV_ITEM      CHAR(2),
    AREQC_SITUACAO      CHAR(2),
    AREQC_URGENTE       CHAR(1),
    AREQC_DATA_EMISSAO  CHAR(8),
    AREQC_DATA_NECESS   CHAR(8),
    AREQC_QUANTIDADE    NUMERIC(11,3),
    AREQC_OBSERVACAO    CHAR(40),
    AREQC_APLICACAO     CHAR(15),
    AREQC_ORIGEM        CHAR(2),
    AREQC_REQUISITANTE  CHAR(20),
    AREQC_CENTRO_CUSTO  CHAR(4),
    AREQC_APROVADOR     CHAR(8),
    AREQC_DEPARTAMENTO  CHAR(20),
    AREQC_GRUPO_COMPRA  CHAR(2),
    AREQC_COMPRADOR     CHAR(20),
    PRIMARY KEY (AREQC_EMPRESA, AREQC_UNIDADE, AREQC_NUM_RC)
);

-- Sales-order schedule lines with their forecast delivery date.
-- Updated by MRPPEVDT (AMSET_ENTREG_PREV).
CREATE TABLE VNDAMSET (
    AMSET_EMPRESA       CHAR(2)         NOT NULL,
    AMSET_UNIDADE       CHAR(8)         NOT NULL,
    AMSET_APLICACAO     CHAR(15)        NOT NULL,
    AMSET_PRODUTO       CHAR(16)        NOT NULL,
    AMSET_REV           CHAR(2)         NOT NULL,
    AMSET_ENTRE_CONT    CHAR(8)         NOT NULL,
    AMSET_PRIORIDADE    CHAR(1)         NOT NULL,
    AMSET_ENTREG_PREV   CHAR(8),
    PRIMARY KEY (AMSET_EMPRESA, AMSET_UNIDADE, AMSET_APLICACAO, AMSET_PRODUTO, AMSET_REV, AMSET_ENTRE_CONT, AMSET_PRIORIDADE)
);

-- Generation runs in progress, one per user and program: the database session
-- (or process) that runs it, so that a second run of the same user and
-- program is refused, and a row whose session is gone is known as a dead
-- run's and taken over. Written by MRPVMOGN and RTN50330. Our own table.
CREATE TABLE GRLAGERA (
    AGERA_MATRICULA     CHAR(15)        NOT NULL,
    AGERA_PROGRAMA      CHAR(8)         NOT NULL,
    AGERA_SESSAO        CHAR(80)        NOT NULL,
    AGERA_DATA          CHAR(8),
    AGERA_HORA          CHAR(6),
    PRIMARY KEY (AGERA_MATRICULA, AGERA_PROGRAMA)
);

-- Users of `fabrica serve`: the level goes into NIVEL-USUARIO; the password
-- is a libsodium Argon2id string. NULL or empty marks a demo user without a
-- password, usable only on a front that listens on loopback, from loopback.
-- Written by `fabrica user add`. Our own table.
CREATE TABLE GRLAUSUA (
    AUSUA_USUARIO       CHAR(15)        NOT NULL,
    AUSUA_NIVEL         CHAR(1),
    AUSUA_SENHA         VARCHAR(255),
    PRIMARY KEY (AUSUA_USUARIO)
);
