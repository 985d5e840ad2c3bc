/*
 * Contracts of the sample municipality (São João do Guaporé, RO) for March and April 2024:
 * contracts signed in the month with their publications and responsible people, and amendments
 * entered in the month. March's are complete (its submission passes every check); the ones with
 * data problems are April's. Loaded after sql/amostra.sql in the same isql session (SET NAMES UTF8); it uses that
 * file's entities (1 Prefeitura 1412, 2 Câmara 1413, 4 Fundo de Saúde 1415, 5 SAAE without a
 * court code) and suppliers (DESFOR 101-119; 107 has no CPF/CNPJ). Every name and document is
 * invented. Keys: contracts 9001-9007, responsible people and publications 9001 up.
 *
 * What each row is for:
 *   9001  complete and clean; two publications (the lower code, vehicle 7 "DOM", is written); two
 *         managers (the later one, 104, wins); a manager of another register (CAD 'A') ignored.
 *   9002  complete and clean; process without a year ("0015": the contract's year is written).
 *   9003  April: no process number ("00000"/"0000", logged twice), no publication (date and vehicle
 *         logged), no end of term (logged).
 *   9004  April: supplier without document, no court number, no manager, no inspector, a publication
 *         with a vehicle code outside the table (empty vehicle, logged).
 *   9005  SAAE: listed only when no entity is chosen; clean.
 *   9006  signed in February (not listed), amended in March.
 *   9007  supplier not registered in DESFOR: left out of the contracts list.
 * Amendments: three valid ones in March; in April one whose history type starts with a blank and
 * one of type 9 (both logged); one entered in February (not listed).
 */

INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9001, 1, 101, 2024, '052/2024', '0052/2024', '0210/2024',
  'Reforma e ampliação da Escola Municipal de Ensino Fundamental Rio Guaporé, com fornecimento de material e mão de obra.',
  576480.35, '05.03.2024', '04.03.2025');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9002, 2, 117, 2024, '003/2024', '0003/2024', '0015',
  'Locação de equipamentos de som e iluminação para as sessões solenes da Câmara Municipal.',
  18900.00, '11.03.2024', '31.12.2024');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9003, 4, 118, 2024, '009/2024', '0009/2024', NULL,
  'Fornecimento de medicamentos da farmácia básica para as unidades de saúde do município.',
  143250.80, '18.04.2024', NULL);
INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9004, 1, 107, 2024, '055/2024', NULL, '0077/2024',
  'Serviços de manutenção de roçadeiras e motosserras da Secretaria de Obras.',
  7400.00, '22.04.2024', '21.04.2025');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9005, 5, 109, 2024, '002/2024', '0002/2024', '0008/2024',
  'Fornecimento de energia elétrica em alta tensão para a estação de tratamento de água.',
  96000.00, '28.03.2024', '27.03.2025');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9006, 1, 115, 2024, '031/2024', '0031/2024', '0144/2024',
  'Manutenção preventiva e corretiva dos aparelhos de ar condicionado dos prédios públicos.',
  42000.00, '20.02.2024', '19.02.2025');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, DTASSI, VIGENF)
  VALUES (9007, 1, 9999, 2024, '060/2024', '0060/2024', '0190/2024',
  'Contrato de fornecedor ainda não cadastrado.',
  1000.00, '29.03.2024', '31.12.2024');

-- People responsible (TIPO 'G' manager, 'F' inspector; CAD 'C' = contract register).
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9001, 9001, 103, 'G', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9002, 9001, 104, 'G', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9003, 9001, 112, 'G', 'A');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9004, 9001, 119, 'F', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9005, 9002, 112, 'G', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9006, 9002, 103, 'F', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9007, 9003, 104, 'G', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9008, 9003, 119, 'F', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9009, 9005, 112, 'G', 'C');
INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (9010, 9005, 119, 'F', 'C');

-- Publications (VEICPUB: 1 DOU ... 9 DJE; 0 is outside the table).
INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (9001, 9001, '12.03.2024', 7);
INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (9002, 9001, '08.03.2024', 6);
INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (9003, 9002, '13.03.2024', 8);
INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (9004, 9004, '25.04.2024', 0);
INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (9005, 9005, '29.03.2024', 5);
INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (9006, 9006, '22.02.2024', 1);

-- Amendments (TIPOHIST starts with the history kind: 1, 2 or 3).
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN)
  VALUES (9001, 1, '1 - ACRÉSCIMO DE VALOR', 'Acréscimo de 20% no valor do contrato para inclusão da cobertura da quadra.',
  115296.07, '04.03.2025', '20.03.2024');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN)
  VALUES (9001, 2, '2 - PRORROGAÇÃO DE PRAZO', 'Prorrogação do prazo de execução por mais 90 dias.',
  0.00, '02.06.2025', '27.03.2024');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN)
  VALUES (9006, 1, '3 - SUPRESSÃO', 'Supressão de 10% dos serviços de manutenção corretiva.',
  -4200.00, '19.02.2025', '11.03.2024');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN)
  VALUES (9002, 1, ' 1 - ACRÉSCIMO', 'Acréscimo de duas sessões solenes extraordinárias.',
  2100.00, '31.12.2024', '28.04.2024');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN)
  VALUES (9003, 1, '9 - OUTROS', 'Alteração do endereço de entrega dos medicamentos.',
  0.00, NULL, '29.04.2024');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN)
  VALUES (9004, 1, '2 - PRORROGAÇÃO DE PRAZO', 'Prorrogação lançada em fevereiro.',
  0.00, '21.06.2025', '15.02.2024');

COMMIT;
