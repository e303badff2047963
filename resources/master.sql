-- The master database: the layout every new working database starts from (a file copy).
-- Declared types are Jet type names; the database layer converts every written value by them.
-- Salary is not here: it is created per financial year when a statement is imported or opened.

-- Identity of the filed statement and two stamps; one row. The column order is relied upon.
CREATE TABLE VersionInfo (
  OrgRRRNo TEXT(20),
  PrevRRRNo TEXT(20),
  DateCreation TEXT(10),
  CorrectionsMadeDate DATE,
  FileCreatedDate DATE
);

-- The deductor as filed (Parameter) and as corrected (RParameter); at most one row each.
CREATE TABLE Parameter (
  cocode TEXT(4),
  Year TEXT(9),
  adddt DATE,
  opdt DATE,
  cldt DATE,
  tan TEXT(10),
  coname TEXT(75),
  branch TEXT(75),
  add1 TEXT(50),
  add2 TEXT(50),
  add3 TEXT(50),
  add4 TEXT(50),
  add5 TEXT(50),
  state TEXT(3),
  pin TEXT(10),
  Coemailid TEXT(75),
  Costdcode TEXT(10),
  Cotelno TEXT(15),
  Status TEXT(1),
  pan TEXT(10),
  person TEXT(75),
  desig TEXT(50),
  padd1 TEXT(50),
  padd2 TEXT(50),
  padd3 TEXT(50),
  padd4 TEXT(50),
  padd5 TEXT(50),
  pstate TEXT(3),
  ppin TEXT(10),
  pemailid TEXT(75),
  PMobileNo TEXT(10),
  pstdcode TEXT(10),
  ptelno TEXT(15),
  StateGovt TEXT(3),
  PAOCode TEXT(20),
  DDOCode TEXT(20),
  Ministry TEXT(3),
  OtherMinistry TEXT(150),
  PAORegNo TEXT(20),
  DDORegNo TEXT(20),
  TANRegNo TEXT(12),
  AINNo TEXT(10),
  DedSTDNoAlt TEXT(10),
  DedTelNoAlt TEXT(10),
  DedEmailAlt TEXT(75),
  ResPerSTDNoAlt TEXT(10),
  ResPerTelNoAlt TEXT(10),
  ResPerEmailAlt TEXT(75),
  GSTN TEXT(15)
);

CREATE TABLE RParameter (
  cocode TEXT(4),
  Year TEXT(9),
  adddt DATE,
  opdt DATE,
  cldt DATE,
  tan TEXT(10),
  coname TEXT(75),
  branch TEXT(75),
  add1 TEXT(50),
  add2 TEXT(50),
  add3 TEXT(50),
  add4 TEXT(50),
  add5 TEXT(50),
  state TEXT(3),
  pin TEXT(10),
  Coemailid TEXT(75),
  Costdcode TEXT(10),
  Cotelno TEXT(15),
  Status TEXT(1),
  pan TEXT(10),
  person TEXT(75),
  desig TEXT(50),
  padd1 TEXT(50),
  padd2 TEXT(50),
  padd3 TEXT(50),
  padd4 TEXT(50),
  padd5 TEXT(50),
  pstate TEXT(3),
  ppin TEXT(10),
  pemailid TEXT(75),
  PMobileNo TEXT(10),
  pstdcode TEXT(10),
  ptelno TEXT(15),
  StateGovt TEXT(3),
  PAOCode TEXT(20),
  DDOCode TEXT(20),
  Ministry TEXT(3),
  OtherMinistry TEXT(150),
  PAORegNo TEXT(20),
  DDORegNo TEXT(20),
  TANRegNo TEXT(12),
  AINNo TEXT(10),
  DedSTDNoAlt TEXT(10),
  DedTelNoAlt TEXT(10),
  DedEmailAlt TEXT(75),
  ResPerSTDNoAlt TEXT(10),
  ResPerTelNoAlt TEXT(10),
  ResPerEmailAlt TEXT(75),
  GSTN TEXT(15)
);

-- Challans as filed (plus placeholders of added ones) and their corrections.
CREATE TABLE Challan (
  Period TEXT(10),
  TDSCD TEXT(10),
  CHALLAN TEXT(20),
  TVOUCHER TEXT(15),
  BSRCode TEXT(10),
  CHLNDT DATE,
  TdsAmt CURRENCY,
  TDSSUR CURRENCY,
  EduCess CURRENCY,
  TDSINT CURRENCY,
  TDSOTH CURRENCY,
  Fees CURRENCY,
  AMTPAID CURRENCY,
  CHQNO DOUBLE,
  PAIDBY TEXT(1),
  NILChln TEXT(1),
  IntAllot CURRENCY,
  OthsAllot CURRENCY,
  MinorHead TEXT(10),
  ChallanMatchingIndicator TEXT(3),
  ExpectedDedLineNumber LONG,
  PendingBalance CURRENCY,
  DeducteeAnnexAmt CURRENCY
);

CREATE TABLE RChallan (
  Period TEXT(10),
  TDSCD TEXT(10),
  CHALLAN TEXT(20),
  TVOUCHER TEXT(15),
  BSRCode TEXT(10),
  CHLNDT DATE,
  TdsAmt CURRENCY,
  TDSSUR CURRENCY,
  EduCess CURRENCY,
  TDSINT CURRENCY,
  TDSOTH CURRENCY,
  Fees CURRENCY,
  AMTPAID CURRENCY,
  CHQNO DOUBLE,
  PAIDBY TEXT(1),
  NILChln TEXT(1),
  IntAllot CURRENCY,
  OthsAllot CURRENCY,
  MinorHead TEXT(10),
  vAvoMode TEXT(1)
);

-- Deductee rows as filed (plus placeholders of added ones).
CREATE TABLE Tran (
  Glcd LONG,
  Period TEXT(10),
  DocNo TEXT(10),
  DDSrNo LONG,
  Status LONG,
  UpdMode TEXT(1),
  Mode TEXT(1),
  PartyName TEXT(75),
  Pan TEXT(10),
  PanRef TEXT(20),
  PartyRef TEXT(10),
  DocAmt CURRENCY,
  DocDt DATE,
  DedDt DATE,
  GrossAmt CURRENCY,
  SurAmt CURRENCY,
  EduCess CURRENCY,
  TdsAmt CURRENCY,
  TaxAllot CURRENCY,
  TdsRate DOUBLE,
  PostedTds CURRENCY,
  GrossingUp TEXT(1),
  PaidCr TEXT(1),
  SplSection TEXT(10),
  IsPanValid YESNO,
  PanChangedCounter INTEGER,
  Section TEXT(3),
  CertNo TEXT(20),
  ItTdsRate TEXT(1),
  NatureOfRemit TEXT(3),
  "15CA" TEXT(15),
  CountryOfRemit TEXT(3),
  EmailIdDeductee TEXT(75),
  ContactDeductee TEXT(15),
  AddressDeductee TEXT(150),
  TINDeductee TEXT(25),
  IsNRI_TCS TEXT(1),
  IsPE_NRI_TCS TEXT(1),
  Excess1cr CURRENCY,
  Less1Crore CURRENCY,
  More1Crore CURRENCY,
  LiableToTDS TEXT(1),
  CHLNSrNo TEXT(10),
  ChallanPymtDate DATE,
  Is115BAC TEXT(1)
);

-- Deductee corrections: Mode "A" added, "U" updated (Null keeps the filed value), "D" deleted.
CREATE TABLE RTran (
  Glcd LONG,
  Period TEXT(10),
  DocNo TEXT(10),
  DDSrNo LONG,
  Mode TEXT(1),
  Status LONG,
  PartyName TEXT(75),
  Pan TEXT(10),
  PanRef TEXT(20),
  DocAmt CURRENCY,
  DocDt DATE,
  DedDt DATE,
  GrossAmt CURRENCY,
  SurAmt CURRENCY,
  EduCess CURRENCY,
  TdsAmt CURRENCY,
  TaxAllot CURRENCY,
  TdsRate DOUBLE,
  PostedTds CURRENCY,
  GrossingUp TEXT(1),
  PaidCr TEXT(1),
  SplSection TEXT(10),
  RCertNo TEXT(20),
  RSection TEXT(3),
  RItTdsRate TEXT(1),
  RNatureOfRemit TEXT(3),
  R15CA TEXT(15),
  RCountryOfRemit TEXT(3),
  REmailIdDeductee TEXT(75),
  RContactDeductee TEXT(15),
  RAddressDeductee TEXT(150),
  RTINDeductee TEXT(25),
  IsRNRI_TCS TEXT(1),
  IsRPE_NRI_TCS TEXT(1),
  RExcess1cr CURRENCY,
  RLess1Crore CURRENCY,
  RMore1Crore CURRENCY,
  RLiableToTDS TEXT(1),
  RCHLNSrNo TEXT(10),
  RChallanPymtDate DATE,
  Is115BAC TEXT(1)
);

-- Party register; opened by the import, never filled.
CREATE TABLE Payee (
  glcd TEXT(10),
  acname TEXT(75),
  pan1 TEXT(10),
  pan2 TEXT(10),
  SrNo LONG
);

-- Lookup lists of Form 27Q. RemittNatureNew has no key on Code: rows may repeat a code.
CREATE TABLE RemittNatureNew (
  Code TEXT(3),
  Nature TEXT(255)
);

CREATE TABLE RemittCountry (
  Code TEXT(3),
  Country TEXT(100)
);

CREATE TABLE RemittNature (
  Code TEXT(3),
  Nature TEXT(255)
);

-- What the next line number of an added deductee needs (session/LineNumbers): Added Null, the
-- highest line number of the filed rows whose next one fits and the line number holding it;
-- otherwise a number held by rows added since, and how many hold it. No row: nothing recorded yet.
CREATE TABLE TranLineRecord (
  Number DOUBLE,
  Added LONG,
  DocNo TEXT
);
CREATE INDEX idxTranLineRecord ON TranLineRecord (Number);
CREATE UNIQUE INDEX idxTranLineRecordAdded ON TranLineRecord (Number) WHERE Added IS NOT NULL;

-- Page bounds of very large challans (deductee browser scratch table).
CREATE TABLE IF NOT EXISTS RangeDD (
  SrlNo INTEGER,
  frmLng CURRENCY,
  toLng CURRENCY
);

CREATE INDEX idxTranPeriod ON Tran (Period, DDSrNo);
CREATE INDEX idxTranDocNo ON Tran (DocNo);
CREATE INDEX idxTranParty ON Tran (PartyName, Pan);
-- What a challan's deductee total reads of its rows, in line number order (found in the index
-- alone, and the corrections found in the order of their own index). Partial, so that only a
-- statement that asks for rows with a line number can use it: the plans of the others stay.
CREATE INDEX idxTranPeriodDoc ON Tran (Period, DocNo, TaxAllot) WHERE DocNo IS NOT NULL;
-- The rows with a corrected PAN (few or none), for the PAN batch of the correction statement.
CREATE INDEX idxTranPartyRef ON Tran (Period, DDSrNo) WHERE PartyRef IS NOT NULL;
CREATE INDEX idxRTranPeriod ON RTran (Period, DDSrNo);
-- A correction by its line number, with what a challan's deductee total reads of it (found in the
-- index alone, for every deductee row of the challan).
CREATE INDEX idxRTranDocTax ON RTran (DocNo, Period, Mode, TaxAllot);
-- The corrections with reason "A" (few or none), counted before the correction statement is written.
CREATE INDEX idxRTranReasonA ON RTran (RCertNo) WHERE SplSection = 'A';
CREATE INDEX idxChallanPeriod ON Challan (Period);
CREATE INDEX idxRChallanPeriod ON RChallan (Period);

-- Lookup rows, loaded from the CSV files beside this script (header line skipped).
LOAD CSV 'remittance_nature.csv' INTO RemittNatureNew (Code, Nature);
LOAD CSV 'remittance_country.csv' INTO RemittCountry (Code, Country);
